/*
 * Answers the windows' requests to the desktop with Qt's dialogs and services. The message boxes
 * and the font dialog live on the stack and block in exec until the learner answers, so each
 * method can return a plain result. Both kinds of question go through preguntar and differ only in
 * the default button. The colour and font choosers hand back the initial value when cancelled, so
 * callers need no separate sign for that.
 */
#include "app/Plataforma.h"
#include "app/Aplicacion.h"
#include "app/TecladoX11.h"
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The font dialog of the appearance command: Qt's font chooser (typeface, style,
// size, underline and strike-out) with a colour button beside it, since the
// learner picks the text colour in the same dialog.
class DialogoFuente : public QDialog {
public:
    DialogoFuente(QWidget* padre, const QFont& inicial, const QColor& color) : QDialog(padre), color_(color) {
        setWindowTitle(QStringLiteral("Fuente"));
        fuente_ = new QFontDialog(inicial, this);
        // The chooser's own buttons are left out because this dialog has its own pair, and a
        // native dialog could not be placed inside another one.
        fuente_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // A QFontDialog is a window even with a parent; the plain widget flag turns it into a
        // child that the layout can hold.
        fuente_->setWindowFlags(Qt::Widget);
        auto* colorFila = new QHBoxLayout;
        colorFila->addWidget(new QLabel(QStringLiteral("Color:")));
        muestra_ = new QPushButton;
        muestra_->setMinimumWidth(120);
        connect(muestra_, &QPushButton::clicked, this, [this] {
            QColor c = QColorDialog::getColor(color_, this, QStringLiteral("Color"),
                                              QColorDialog::DontUseNativeDialog);
            // A cancelled colour dialog returns an invalid colour, and the one shown before is
            // kept.
            if (c.isValid()) {
                color_ = c;
                pintarMuestra();
            }
        });
        colorFila->addWidget(muestra_);
        colorFila->addStretch();
        pintarMuestra();
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The label, buttons and sample made above without a parent become children of this dialog
        // as the layouts are joined, and are deleted with it.
        auto* l = new QVBoxLayout(this);
        l->addWidget(fuente_);
        l->addLayout(colorFila);
        l->addWidget(botones);
    }
    QFont fuente() const { return fuente_->currentFont(); }
    QColor color() const { return color_; }

private:
    // Keeps the colour's name readable on its own background: lightness runs from 0 to 255, so
    // #000080, at 64, gets white text and #ffffff, at 255, gets black.
    void pintarMuestra() {
        muestra_->setText(color_.name());
        muestra_->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                    .arg(color_.name(), color_.lightness() < 128 ? QStringLiteral("white")
                                                                                 : QStringLiteral("black")));
    }
    QFontDialog* fuente_;
    QPushButton* muestra_;
    QColor color_;
};
} // namespace

void TPlataformaQt::mensaje(QWidget* padre, const QString& texto, const QString& titulo) {
    QMessageBox box(QMessageBox::NoIcon, titulo.isEmpty() ? tituloPrograma() : titulo, texto, QMessageBox::Ok,
                    padre);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.exec();
}

namespace {
bool preguntar(QWidget* padre, const QString& texto, const QString& titulo, bool siPorOmision) {
    QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, padre);
    QPushButton* si = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(siPorOmision ? si : no);
    // Escape or closing the box counts as "No" in both kinds of question, whichever button is the
    // default, so true is returned only when "Sí" was chosen.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == si;
}
} // namespace

bool TPlataformaQt::pregunta(QWidget* padre, const QString& texto, const QString& titulo) {
    return preguntar(padre, texto, titulo, true);
}

bool TPlataformaQt::preguntaPeligrosa(QWidget* padre, const QString& texto, const QString& titulo) {
    return preguntar(padre, texto, titulo, false);
}

void TPlataformaQt::error(QWidget* padre, const QString& texto) {
    QMessageBox box(QMessageBox::Critical, tituloPrograma(), texto, QMessageBox::Ok, padre);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.exec();
}

QString TPlataformaQt::abrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro,
                                    const QString& carpeta) {
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

QColor TPlataformaQt::elegirColor(QWidget* padre, const QColor& inicial) {
    QColor c = QColorDialog::getColor(inicial, padre, QStringLiteral("Color"));
    return c.isValid() ? c : inicial;
}

QFont TPlataformaQt::elegirFuente(QWidget* padre, const QFont& inicial, QColor& color) {
    DialogoFuente d(padre, inicial, color);
    // `color` is written only after the dialog is accepted; on cancel the caller keeps both its
    // font and its colour.
    if (d.exec() != QDialog::Accepted)
        return inicial;
    color = d.color();
    return d.fuente();
}

void TPlataformaQt::abrirUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

// Passes on the launcher's answer, which abrirUrl drops.
bool TPlataformaQt::abrirDocumento(const QUrl& url) { return QDesktopServices::openUrl(url); }

// exit only tells the event loop to return: the code after this call still runs before the program
// ends.
void TPlataformaQt::terminar() { QCoreApplication::exit(0); }

std::string TPlataformaQt::reglasTeclado() { return reglasXkb(); }

bool TPlataformaQt::lectorDePantalla() { return QAccessible::isActive(); }
