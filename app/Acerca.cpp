#include "app/Acerca.h"
#include "app/Colocador.h"
#include "app/Ventanas.h"
#include "core/Ajustes.h"
#include "core/Sesion.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#ifndef PULSARO_VERSION
#define PULSARO_VERSION "0"
#endif

TForm8::TForm8(TVentanas& v) : QWidget(v.principal(), Qt::Tool), ventanas(v) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Acerca de..."));
    setFixedSize(423, 249);
    move(211, 165);
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(24, 16, 377, 137);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    // The desktop's sans is wider than the type the text was set in: the semi-condensed
    // cut without the editor's inner margin, and the first two sentences run on in one
    // paragraph, keep the last line inside the area instead of cut off above the band.
    f.setStretch(QFont::SemiCondensed);
    Memo1->setFont(f);
    Memo1->document()->setDocumentMargin(0);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: #00d000; }"));
    Memo1->setPlainText(QStringLiteral("Tavelko Pulsaro, curso de mecanografía para el teclado español. "
                                       "Un programa de Tavelko.\n"
                                       "\n"
                                       "Web: %1\n"
                                       "Correo: %2\n"
                                       "\n"
                                       "Si tienes cualquier duda o sugerencia, ponte en contacto con el "
                                       "servicio técnico de Tavelko.")
                            .arg(QString::fromLatin1(direccionWeb), QString::fromLatin1(correoContacto)));

    // The version, on the logo's band after the logo: which program this is, when a
    // learner or a teacher reports something.
    version = new QLabel(QStringLiteral("versión %1").arg(QLatin1String(PULSARO_VERSION)), this);
    version->setObjectName(QStringLiteral("version"));
    QPalette verde = version->palette();
    verde.setColor(QPalette::WindowText, QColor(0x00, 0xD0, 0x00));
    version->setPalette(verde);
    QFont pequena = font();
    pequena.setPixelSize(11);
    version->setFont(pequena);
    version->adjustSize();
    version->move(8 + 369 - version->width() - 8, 166 + (33 - version->height()) / 2);

    Button1 = new QPushButton(QStringLiteral("Aceptar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(340, 214, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm8::mostrar() {
    show();
    TColocador::meterEnElArea(this); // its designed place may lie beyond a small screen
    raise();
    activateWindow();
    Button1->setFocus();
}

void TForm8::Button1Click() {
    hide();
    ventanas.devolverTeclado(); // the next keys belong to the exercise, whatever the desktop does
}

void TForm8::keyPressEvent(QKeyEvent* e) {
    // The window keeps the keyboard; keys do not reach the exercise.
    if (e->key() == Qt::Key_Escape)
        Button1Click();
}

void TForm8::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // Image2: a faint keyboard of green key outlines behind the text.
    p.setPen(QPen(QColor(0, 90, 0), 1));
    for (int k = 0; k < 9; ++k)
        p.drawRoundedRect(QRectF(22 + k * 34, 214, 28, 11), 3, 3);
    // Shape1: the black band near the bottom edge, carrying the logo (Image1).
    QRectF banda(8, 166, 369, 33);
    p.fillRect(banda, Qt::black);
    QLinearGradient g(banda.topLeft(), banda.topRight());
    g.setColorAt(0, QColor(0, 200, 0));
    g.setColorAt(1, QColor(0, 120, 200));
    QFont f = font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(banda.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Tavelko Pulsaro"));
}
