#include "app/Accesible.h"
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QVariant>

namespace accesible {

namespace {

const char* const propiedadLeyenda = "pulsaroLeyenda";           // QLabel* of the caption
const char* const propiedadTextoLeyenda = "pulsaroTextoLeyenda"; // a fixed caption
const char* const propiedadDelegado = "pulsaroDelegado";         // QWidget* that has the focus

QString leyendaDe(const QLabel* cifra) {
    if (auto* l = qobject_cast<QLabel*>(cifra->property(propiedadLeyenda).value<QObject*>()))
        return l->text().trimmed();
    return cifra->property(propiedadTextoLeyenda).toString();
}

// A figure label: its caption and its own text as one name.
class TAccesibleCifra : public QAccessibleWidget {
public:
    explicit TAccesibleCifra(QLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return nombre(static_cast<QLabel*>(widget()));
        return QAccessibleWidget::text(t);
    }
};

// The main window: while its keys go to the exercise text (the text is shown and the
// window has the keyboard), the text is what a screen reader must follow.
class TAccesiblePrincipal : public QAccessibleWidget {
public:
    explicit TAccesiblePrincipal(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QWidget* delegado() const {
        auto* d = qobject_cast<QWidget*>(widget()->property(propiedadDelegado).value<QObject*>());
        return d && widget()->hasFocus() && d->isVisible() ? d : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (delegado())
            s.focused = false;
        return s;
    }
    QAccessibleInterface* focusChild() const override {
        if (QWidget* d = delegado())
            return QAccessible::queryAccessibleInterface(d);
        return QAccessibleWidget::focusChild();
    }
};

// The notification: Orca 43 reads a notification's name when it is shown (AT-SPI's
// "showing" state turned on, which Qt 6.4 sends for an ObjectShow event), and leaves
// its own focus where it was. Qt 6.4 has no announcement event, and the other events
// either move Orca's focus (a focus event on another object) or say nothing (a name
// or caret change, an Alert; Qt 6.4 sends an accessible-description change with the object in
// place of the text, which Orca cannot read).
class TAccesibleAnuncio : public QAccessibleWidget {
public:
    explicit TAccesibleAnuncio(TAnuncio* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<TAnuncio*>(widget())->texto;
        return QAccessibleWidget::text(t);
    }
};

std::function<void(const QString&)>& oyenteDePrueba() {
    static std::function<void(const QString&)> oyente;
    return oyente;
}

QAccessibleInterface* fabrica(const QString&, QObject* o) {
    if (auto* a = qobject_cast<TAnuncio*>(o))
        return new TAccesibleAnuncio(a);
    if (auto* b = qobject_cast<TBarraAnuncios*>(o))
        return new QAccessibleWidget(b, QAccessible::StatusBar);
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return nullptr;
    // Called with each class name of the object's line in turn, the most derived first:
    // these classes have their own, so Qt's own interfaces for QLabel and QMainWindow
    // (whose factory comes first) are never reached for them.
    if (auto* l = qobject_cast<TCifraAccesible*>(o))
        return new TAccesibleCifra(l);
    if (w->isWindow() && w->property(propiedadDelegado).isValid())
        return new TAccesiblePrincipal(w);
    return nullptr;
}

// Password boxes. Qt's own interface already hides a password box's text, but the
// events of a change carry the characters typed or removed (and a box emptied hands
// over the whole password), and AT-SPI passes them on: a screen reader would say each
// letter. Those events are sent on with one mask character for each of the box's.
QAccessible::UpdateHandler anterior = nullptr;
void alCambiar(QAccessibleEvent* e);

void enviar(QAccessibleEvent* e) {
    if (anterior) {
        anterior(e);
        return;
    }
    // Qt's own way to the screen reader, which runs while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(&alCambiar);
}

void alCambiar(QAccessibleEvent* e) {
    auto* caja = qobject_cast<QLineEdit*>(e->object());
    const QAccessible::Event tipo = e->type();
    if (!caja || caja->echoMode() == QLineEdit::Normal ||
        (tipo != QAccessible::TextInserted && tipo != QAccessible::TextRemoved &&
         tipo != QAccessible::TextUpdated)) {
        enviar(e);
        return;
    }
    if (caja->echoMode() == QLineEdit::NoEcho)
        return; // nothing is shown, nothing is said
    const QChar mascara(caja->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, caja));
    const auto tapar = [&](const QString& t) { return QString(t.size(), mascara); };
    switch (tipo) {
    case QAccessible::TextInserted: {
        const auto* t = static_cast<QAccessibleTextInsertEvent*>(e);
        QAccessibleTextInsertEvent m(caja, t->changePosition(), tapar(t->textInserted()));
        enviar(&m);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* t = static_cast<QAccessibleTextRemoveEvent*>(e);
        QAccessibleTextRemoveEvent m(caja, t->changePosition(), tapar(t->textRemoved()));
        enviar(&m);
        break;
    }
    default: {
        const auto* t = static_cast<QAccessibleTextUpdateEvent*>(e);
        QAccessibleTextUpdateEvent m(caja, t->changePosition(), tapar(t->textRemoved()),
                                     tapar(t->textInserted()));
        enviar(&m);
        break;
    }
    }
}

} // namespace

void instalar() {
    static const bool instalada = (QAccessible::installFactory(&fabrica), true);
    (void)instalada;
    static const bool cajas = (anterior = QAccessible::installUpdateHandler(&alCambiar), true);
    (void)cajas;
}

void unirLeyenda(QLabel* leyenda, TCifraAccesible* cifra) {
    instalar();
    cifra->setProperty(propiedadLeyenda, QVariant::fromValue<QObject*>(leyenda));
    leyenda->setBuddy(cifra);
}

void unirLeyenda(const QString& leyenda, TCifraAccesible* cifra) {
    instalar();
    cifra->setProperty(propiedadTextoLeyenda, leyenda);
}

QString nombre(QLabel* cifra) {
    if (!cifra->accessibleName().isEmpty())
        return cifra->accessibleName();
    const QString leyenda = leyendaDe(cifra);
    if (leyenda.isEmpty())
        return cifra->text();
    return leyenda + QLatin1Char(' ') + cifra->text();
}

void anunciar(QWidget* ventana, const QString& texto) {
    instalar();
    if (!ventana || texto.isEmpty())
        return;
    if (oyenteDePrueba())
        oyenteDePrueba()(texto);
    if (!QAccessible::isActive())
        return;
    auto* a = ventana->findChild<TAnuncio*>();
    if (!a) {
        // Made whole before they get a parent, so their interfaces are ours from the start.
        auto* barra = new TBarraAnuncios;
        a = new TAnuncio(barra);
        for (QWidget* w : {static_cast<QWidget*>(barra), static_cast<QWidget*>(a)}) {
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->setFocusPolicy(Qt::NoFocus);
            w->setGeometry(0, 0, 0, 0);
        }
        barra->setObjectName(QStringLiteral("barraAnuncios"));
        a->setObjectName(QStringLiteral("anuncio"));
        barra->setParent(ventana);
        barra->hide();
    }
    a->texto = texto;
    QAccessibleEvent ev(a, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&ev);
}

void escucharAnuncios(std::function<void(const QString&)> oyente) { oyenteDePrueba() = std::move(oyente); }

void ponerDelegado(QWidget* ventana, QWidget* delegado) {
    instalar();
    ventana->setProperty(propiedadDelegado, QVariant::fromValue<QObject*>(delegado));
}

} // namespace accesible
