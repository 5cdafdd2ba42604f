// pulsaro-vecino: another Qt Widgets program on the same desktop, idle, for
// bench/medir.sh. Memory that two programs share (the pages of the Qt libraries both
// use) is private to neither; on a desktop Pulsaro never runs as the only Qt program,
// and its private memory is measured as it stands beside one, as when it was compared
// side by side with another typing tutor. It shows what a small program of that kind
// shows: a menu, a toolbar, a text, a form, a status bar.
#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Vecino"));
    for (const char* menu : {"&Archivo", "&Editar", "&Ver", "Ay&uda"}) {
        QMenu* m = ventana.menuBar()->addMenu(QString::fromUtf8(menu));
        for (int i = 1; i <= 4; ++i)
            m->addAction(QStringLiteral("Orden %1").arg(i));
    }
    QToolBar* barra = ventana.addToolBar(QStringLiteral("Barra"));
    for (int i = 1; i <= 6; ++i)
        barra->addAction(QStringLiteral("B%1").arg(i));
    auto* centro = new QWidget;
    auto* capas = new QVBoxLayout(centro);
    auto* texto = new QTextEdit;
    texto->setPlainText(
        QStringLiteral("El veloz murciélago hindú comía feliz cardillo y kiwi.\n").repeated(40));
    capas->addWidget(texto);
    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Nombre:"), new QLineEdit);
    formulario->addRow(QStringLiteral("Clave:"), new QLineEdit);
    capas->addLayout(formulario);
    capas->addWidget(new QPushButton(QStringLiteral("Aceptar")));
    ventana.setCentralWidget(centro);
    ventana.statusBar()->showMessage(QStringLiteral("Listo"));
    ventana.resize(480, 360);
    ventana.move(700, 400);
    ventana.show();
    return app.exec();
}
