#include "ventanas/users/Inicio.h"
#include "app/Accesible.h"
#include "app/Colocador.h"
#include "app/Iconos.h"
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Ajustes.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "users/Usuarios.h"
#include "ventanas/lessons/ControlTexto.h"
#include "ventanas/lessons/Panel.h"
#include "ventanas/stats/Aula.h"
#include "ventanas/stats/Estadisticas.h"
#include "ventanas/stats/Objetivos.h"
#include "ventanas/stats/Progreso.h"
#include "ventanas/users/Repaso.h"
#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QValidator>

namespace {

// Lets into a box only what the store's 8-bit code page can hold, so the name and
// password the learner sees are exactly the ones stored.
class TValidadorCp1252 : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override {
        return cp1252::puedeCodificar(texto) ? Acceptable : Invalid;
    }
};

constexpr int anchoFranja = 32; // the left strip with the vertical product name

} // namespace

TForm6::TForm6(TVentanas& v) : QWidget(v.Form1, Qt::Tool), ventanas(v) {
    setWindowTitle(QStringLiteral("Inicio de Sesión"));
    setFixedSize(423, 247);
    setWindowModality(Qt::ApplicationModal);
    // The desktop's sans type is wider than the one the layout was drawn for: a
    // condensed cut keeps the labels and the five hint lines inside their places.
    QFont fuente = font();
    fuente.setPixelSize(11);
    fuente.setStretch(QFont::SemiCondensed);
    setFont(fuente);
    // White, as designed, whatever the theme: the labels on it are black too.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(false); // FormPaint draws the whole client area

    Label1 = new QLabel(QStringLiteral("Nombre de usuario : "), this);
    Label1->move(48, 56);
    Label1->adjustSize();
    Label2 = new QLabel(QStringLiteral("Contraseña de usuario :"), this);
    Label2->move(48, 88);
    Label2->adjustSize();

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(176, 56, 225, 21);
    Edit1->setValidator(new TValidadorCp1252(Edit1));
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(176, 83, 225, 21);
    Edit2->setEchoMode(QLineEdit::Password);
    esperaClave = new QTimer(this);
    esperaClave->setSingleShot(true);
    accesible::instalar(); // the password reaches a screen reader as mask characters only
    Edit2->setValidator(new TValidadorCp1252(Edit2));
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(40, 120, 129, 73);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->document()->setDocumentMargin(0);
    QFont fm = fuente;
    fm.setStretch(QFont::Condensed);
    Memo1->setFont(fm);
    QPalette pm = Memo1->palette();
    pm.setColor(QPalette::Base, Qt::white);
    pm.setColor(QPalette::Text, Qt::blue);
    Memo1->setPalette(pm);
    Memo1->setPlainText(
        QStringLiteral("Si es la primera vez que \nentras pon un nombre de \nusuario y una clave\n"
                       "cualquiera y pulsa el botón \nnuevo usuario."));

    Button1 = new QPushButton(iconos::icono(iconos::Icono::Aceptar), QStringLiteral("&Aceptar"), this);
    Button1->setGeometry(176, 120, 97, 33);
    Button1->setToolTip(QStringLiteral("Pulsa aqui para entrar con tu nombre de usuario y contraseña"));
    Button2 =
        new QPushButton(iconos::icono(iconos::Icono::NuevoUsuario), QStringLiteral("&Nuevo usuario"), this);
    Button2->setGeometry(280, 120, 121, 33);
    Button2->setToolTip(QStringLiteral("Añade un nuevo usuario pulsando aquí"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setIcon(iconos::icono(iconos::Icono::Ayuda));
    SpeedButton2->setText(QStringLiteral("Ver ayuda"));
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton2->setGeometry(176, 160, 97, 33);
    SpeedButton2->setToolTip(QStringLiteral("Pulsa aquí para ver la ayuda"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setIcon(iconos::icono(iconos::Icono::Cerrar));
    SpeedButton1->setText(QStringLiteral("Cerrar programa"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setGeometry(280, 160, 121, 33);
    SpeedButton1->setToolTip(QStringLiteral("Pulsa para cerrar el programa"));

    Shape1 = new QFrame(this);
    Shape1->setGeometry(40, 208, 377, 33);
    Shape1->setAutoFillBackground(true);
    QPalette ps = Shape1->palette();
    ps.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(ps);
    Image1 = new QLabel(this);
    Image1->setGeometry(112, 210, 250, 30);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setText(QString::fromUtf8(direccionWeb));
    QFont fb = Image1->font();
    fb.setStretch(QFont::Unstretched); // as wide as the face the title already loads
    fb.setBold(true);
    fb.setPixelSize(13);
    Image1->setFont(fb);
    QPalette pi = Image1->palette();
    pi.setColor(QPalette::WindowText, QColor(0xFF, 0xD7, 0x40));
    Image1->setPalette(pi);
    Image1->setToolTip(QString::fromUtf8(direccionWeb));

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, SpeedButton2);
    setTabOrder(SpeedButton2, SpeedButton1);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    Memo1->installEventFilter(this);
    Image1->installEventFilter(this);

    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

bool TForm6::cargarUsuario(const std::string& nombre, const std::string& clave) {
    usuarios::TLecturaUsuario lectura;
    if (!lectura.abrir(nombre, clave))
        return false;
    TForm1& f1 = *ventanas.Form1;
    TSesion& s = f1.sesion;
    // Everything is read before the session changes: a damaged value stops the login
    // with the session as it was, so the logged-in learner's figures are never saved
    // later under the name that failed, nor that learner's key filled with a mixture.
    TSesion leida = s;
    lectura.leerDatos(leida);
    const std::int32_t sonido = lectura.leerSonido();
    const QString nota = lectura.completar(); // a learner left half-created: start values, said so
    lectura.leerOpciones(leida);
    lectura.cerrar();
    s.usuario = nombre; // before the sound command below, which saves for this learner
    s.aciertos = leida.aciertos;
    s.errores = leida.errores;
    s.pulsaciones = leida.pulsaciones;
    s.puntuacion = leida.puntuacion;
    s.leccion = leida.leccion;
    s.colorBien = leida.colorBien;
    s.colorMal = leida.colorMal;
    s.colorFuente = leida.colorFuente;
    s.colorPanel = leida.colorPanel;
    s.tama = leida.tama;
    s.dificultad = leida.dificultad;
    switch (s.dificultad) {
    case dificultadFacil:
        f1.Fcil1->setChecked(true);
        f1.Normal1->setChecked(false);
        f1.Difcil1->setChecked(false);
        break;
    case dificultadNormal:
        f1.Fcil1->setChecked(false);
        f1.Normal1->setChecked(true);
        f1.Difcil1->setChecked(false);
        break;
    case dificultadDificil:
        f1.Fcil1->setChecked(false);
        f1.Normal1->setChecked(false);
        f1.Difcil1->setChecked(true);
        break;
    default: break;
    }
    // Before the sound command below, which saves them with the preferences.
    f1.ponerOpciones(leida.guiaSiguiente, leida.dictarSiguiente);
    f1.ponerTeclado(leida.teclado);
    s.sonido = sonido;
    if (s.sonido == sonidoNinguno)
        f1.Desactivar2Click();
    else if (s.sonido == sonidoLetra)
        f1.Activar1Click();
    else
        f1.Desactivar1Click();
    if (!nota.isEmpty())
        ventanas.plataforma->mensaje(this, nota);
    return true;
}

bool TForm6::crearUsuario(const std::string& nombre, const std::string& clave) {
    return usuarios::crearUsuario(nombre, clave, tecladoInicial());
}

TTeclado TForm6::tecladoInicial() const {
    // A lab's own default first (its teacher chose it for the room); otherwise the
    // desktop's layout, so the learner sees the keyboard under their hands.
    if (const std::optional<TTeclado> aula = usuarios::tecladoDelAula())
        return *aula;
    return teclas::tecladoDeReglas(ventanas.plataforma ? ventanas.plataforma->reglasTeclado()
                                                       : std::string());
}

void TForm6::entrar(int introduccion) {
    ventanas.Form2->cargarIntroduccion(introduccion);
    // Whoever sat down before leaves nothing on the screen: the statistics show this
    // learner's figures (no drill of theirs is under way yet), a teacher's class view
    // closes, the progress window reads this learner.
    ventanas.Form5->mostrarAlumno();
    if (ventanas.FormAula && ventanas.FormAula->isVisible())
        ventanas.FormAula->hide();
    if (ventanas.FormProgreso && ventanas.FormProgreso->isVisible())
        ventanas.FormProgreso->mostrar();
    if (ventanas.FormObjetivos && ventanas.FormObjetivos->isVisible())
        ventanas.FormObjetivos->hide(); // the last learner's goals
    ventanas.devolverTeclado();
    ventanas.Form2->Memo1->ponerFondo(ventanas.sesion().colorPanel);
    sugerirRepaso(ventanas); // back after a week away: a lesson to review
}

void TForm6::Button1Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty())
        return;
    if (esperaClave->isActive()) {
        ventanas.plataforma->mensaje(
            this, QStringLiteral("Demasiadas contraseñas erróneas seguidas: espera un momento y vuelve a "
                                 "intentarlo."));
        return;
    }
    if (!cargarUsuario(cp1252::deQString(Edit1->text()), cp1252::deQString(Edit2->text()))) {
        const int espera = usuarios::esperaTrasFallos(++fallosSeguidos);
        if (espera > 0)
            esperaClave->start(espera);
        ventanas.plataforma->mensaje(this, QStringLiteral("Usuario Incorrecto"));
        return;
    }
    fallosSeguidos = 0;
    hide();
    entrar(ventanas.sesion().leccion);
    cambiarClavePrimera();
}

void TForm6::Button2Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Introduzca un nombre y una contraseña."));
        return;
    }
    const std::string nombre = cp1252::deQString(Edit1->text());
    const std::string clave = cp1252::deQString(Edit2->text());
    const QString motivo = usuarios::motivoNombreNoValido(nombre);
    if (!motivo.isEmpty()) {
        ventanas.plataforma->mensaje(this, motivo);
        return;
    }
    if (!crearUsuario(nombre, clave)) {
        ventanas.plataforma->mensaje(this, QStringLiteral("El nombre introducido ya esta siendo utilizado."));
        return;
    }
    hide();
    cargarUsuario(nombre, clave);
    entrar(0);
}

void TForm6::SpeedButton1Click() {
    if (ventanas.sesion().leccion != 0)
        hide();
    else
        ventanas.Form1->terminarPrograma();
}

void TForm6::SpeedButton2Click() { ventanas.Form1->ayudaonlineClick(); }

void TForm6::Image1Click() { ventanas.plataforma->abrirUrl(QUrl(QString::fromUtf8(direccionWeb))); }

bool TForm6::FormCloseQuery() {
    if (ventanas.sesion().leccion != 0)
        return true; // the session goes on; closing only hides the window
    if (!ventanas.Form1->borrarAyuda())
        return false;
    ventanas.plataforma->terminar();
    return true;
}

void TForm6::FormPaint() {
    const bool conSesion = ventanas.Form1 && ventanas.sesion().leccion != 0;
    const QString texto = conSesion ? QStringLiteral("Cerrar") : QStringLiteral("Cerrar programa");
    if (SpeedButton1->text() != texto)
        SpeedButton1->setText(texto);
    if (isVisible() && !isActiveWindow())
        activateWindow();
}

void TForm6::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The left strip with the product name written downwards.
    QLinearGradient franja(0, 0, 0, height());
    franja.setColorAt(0, QColor(0x1E, 0x3A, 0x8A));
    franja.setColorAt(1, QColor(0x0B, 0x1C, 0x4F));
    p.fillRect(0, 0, anchoFranja, height(), franja);
    p.save();
    p.translate(anchoFranja / 2 - 9, 12);
    p.rotate(90);
    // The strip's word and the title have room enough for the normal width: the
    // statistics windows already use these cuts, so no other face is loaded for them.
    QFont fv = font();
    fv.setStretch(QFont::Unstretched);
    fv.setPixelSize(22);
    fv.setBold(true);
    fv.setItalic(true);
    p.setFont(fv);
    p.setPen(Qt::white);
    p.drawText(QRect(0, -22, 200, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pulsaro"));
    p.restore();
    // The title and a rule under it.
    QFont ft = font();
    ft.setStretch(QFont::Unstretched);
    ft.setPixelSize(18);
    ft.setBold(true);
    p.setFont(ft);
    p.setPen(QColor(0x1E, 0x3A, 0x8A));
    p.drawText(QRect(48, 10, width() - 60, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("DATOS DE USUARIO"));
    p.setPen(QPen(QColor(0x1E, 0x3A, 0x8A), 2));
    p.drawLine(48, 42, width() - 22, 42);
    FormPaint();
}

void TForm6::closeEvent(QCloseEvent* e) {
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
}

void TForm6::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (ventanas.Form2 && !e->spontaneous())
        ventanas.Form2->activateWindow();
}

bool TForm6::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == Edit1 || o == Edit2)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Button1Click();
            return true; // the Enter itself goes nowhere
        }
    } else if (o == Memo1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod)) {
        return true; // the hint text cannot be changed
    } else if (o == Image1 && e->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TForm6::mostrar() {
    // The name stays for whoever logs in next; the password never does: the next
    // person at the machine would only have to press Enter to be the previous one.
    Edit2->clear();
    show();
    TColocador::meterEnElArea(this);
    raise();
    activateWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
}
