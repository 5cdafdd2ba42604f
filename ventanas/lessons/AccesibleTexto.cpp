/*
 * Answers a screen reader's questions about a TControlTexto by translating each into a call on the
 * control, and keeps no state of its own. Qt reaches it through the factory, then asks
 * interface_cast for the text side. Offsets are the control's cells, one per character and one per
 * paragraph break, so cursor, text, lines and attributes all share one numbering. Line queries and
 * screen rectangles may make the control lay out its text first.
 */
#include "ventanas/lessons/AccesibleTexto.h"
#include "app/Colores.h"
#include "ventanas/lessons/ControlTexto.h"
#include <QScrollBar>
#include <map>

TAccesibleTexto::TAccesibleTexto(TControlTexto* c) : QAccessibleWidget(c, QAccessible::EditableText) {}

// Returning null for other objects lets Qt go on to its other factories. Qt takes ownership of the
// interface returned.
QAccessibleInterface* TAccesibleTexto::fabrica(const QString&, QObject* objeto) {
    if (auto* c = qobject_cast<TControlTexto*>(objeto))
        return new TAccesibleTexto(c);
    return nullptr;
}

// The cast holds because the constructor accepts nothing but a TControlTexto.
TControlTexto* TAccesibleTexto::control() const { return static_cast<TControlTexto*>(widget()); }

void* TAccesibleTexto::interface_cast(QAccessible::InterfaceType t) {
    // The cast to the second base must come before the conversion to void*: that base lies at
    // another address than the object's start, and void* can't adjust it later.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State TAccesibleTexto::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    // Replaces the widget's own focus flag, since the control can count as focused while another
    // window holds the keyboard.
    s.focused = control()->focoAccesible();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString TAccesibleTexto::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return control()->textoVisible();
    return QAccessibleWidget::text(t);
}

// Nothing can be selected: the learner only types over the text.
void TAccesibleTexto::selection(int, int* inicio, int* fin) const { *inicio = *fin = 0; }
int TAccesibleTexto::selectionCount() const { return 0; }
void TAccesibleTexto::addSelection(int, int) {}
void TAccesibleTexto::removeSelection(int) {}
void TAccesibleTexto::setSelection(int, int, int) {}

int TAccesibleTexto::cursorPosition() const { return control()->cursor(); }
// The control clamps the position to 0..length and reports the move only if the caret really
// changes place.
void TAccesibleTexto::setCursorPosition(int posicion) { control()->ponerCursor(posicion); }

QString TAccesibleTexto::text(int inicio, int fin) const { return control()->textoVisible(inicio, fin); }
int TAccesibleTexto::characterCount() const { return control()->longitud(); }

// Lines are the display lines (wrap points included); characters, words and the
// rest follow the platform's usual boundaries.
QString TAccesibleTexto::textAtOffset(int offset, QAccessible::TextBoundaryType tipo, int* inicio,
                                      int* fin) const {
    if (tipo != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, tipo, inicio, fin);
    *inicio = *fin = -1;
    // An offset equal to the count is valid: it is the caret after the last character.
    if (offset < 0 || offset > characterCount())
        return QString();
    // The line includes its paragraph break: for paragraphs "ab" and "cd", offset 1 gives 0 to 3,
    // "ab" plus the line feed.
    control()->lineaDeCelda(offset, inicio, fin);
    return text(*inicio, *fin);
}

QString TAccesibleTexto::textBeforeOffset(int offset, QAccessible::TextBoundaryType tipo, int* inicio,
                                          int* fin) const {
    if (tipo != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, tipo, inicio, fin);
    *inicio = *fin = -1;
    if (offset < 0 || offset > characterCount())
        return QString();
    int i = 0, f = 0;
    control()->lineaDeCelda(offset, &i, &f);
    if (i <= 0)
        return QString();
    // The cell just before this line's start belongs to the previous line. With "ab" and "cd",
    // offset 4 starts at 3, and cell 2, the break, leads back to 0 to 3.
    control()->lineaDeCelda(i - 1, inicio, fin);
    return text(*inicio, *fin);
}

QString TAccesibleTexto::textAfterOffset(int offset, QAccessible::TextBoundaryType tipo, int* inicio,
                                         int* fin) const {
    if (tipo != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, tipo, inicio, fin);
    *inicio = *fin = -1;
    if (offset < 0 || offset > characterCount())
        return QString();
    int i = 0, f = 0;
    control()->lineaDeCelda(offset, &i, &f);
    // The end is exclusive, so it is also the next line's first cell; at the character count no
    // further line is offered.
    if (f >= characterCount() || f <= i)
        return QString();
    control()->lineaDeCelda(f, inicio, fin);
    return text(*inicio, *fin);
}

QRect TAccesibleTexto::characterRect(int offset) const {
    const QRect r = control()->rectanguloDeCelda(offset);
    if (r.isNull())
        return r;
    return QRect(control()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int TAccesibleTexto::offsetAtPoint(const QPoint& punto) const {
    // Screen coordinates become viewport ones first; a point above or below the text gives -1.
    return control()->celdaEnPunto(control()->viewport()->mapFromGlobal(punto));
}

// Only the start is brought into view, and an offset outside the text leaves the scroll position
// alone.
void TAccesibleTexto::scrollToSubstring(int inicio, int) { control()->asegurarVisible(inicio); }

namespace {
QString rgb(TColor c) {
    const QColor q = aQColor(c);
    return QStringLiteral("rgb(%1,%2,%3)").arg(q.red()).arg(q.green()).arg(q.blue());
}
} // namespace

// The run's look in the CSS-like form of IAccessible2 text attributes, keys in order.
QString TAccesibleTexto::attributes(int offset, int* inicio, int* fin) const {
    const TControlTexto* c = control();
    if (offset == c->longitud() && offset > 0)
        offset = c->longitud() - 1; // the caret after the last character reads the last run
    c->tramoDeCelda(offset, inicio, fin);
    // Also reached with an empty text, where offset 0 has no cell to describe.
    if (*inicio < 0)
        return QString();
    const TAtributos& a = c->atributos(offset);
    QString familia = c->familia();
    // The backslash goes first; done later, it would double the ones added before colons and
    // semicolons.
    familia.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u':', QStringLiteral("\\:"))
        .replace(u';', QStringLiteral("\\;"));
    std::map<QString, QString> v;
    v[QStringLiteral("background-color")] = rgb(c->fondo());
    v[QStringLiteral("color")] = rgb(a.color);
    v[QStringLiteral("font-family")] = u'"' + familia + u'"';
    v[QStringLiteral("font-size")] =
        QStringLiteral("%1pt").arg(a.tama > 0 ? a.tama : TControlTexto::tamaPorDefecto);
    v[QStringLiteral("font-style")] = a.cursiva ? QStringLiteral("italic") : QStringLiteral("normal");
    v[QStringLiteral("font-weight")] = a.negrita ? QStringLiteral("bold") : QStringLiteral("normal");
    // Underline and strike-out keys appear only when set, while style and weight are also given as
    // "normal".
    if (a.subrayado) {
        v[QStringLiteral("text-underline-style")] = QStringLiteral("solid");
        v[QStringLiteral("text-underline-type")] = QStringLiteral("single");
    }
    if (a.tachado)
        v[QStringLiteral("text-line-through-type")] = QStringLiteral("single");
    QString r;
    for (const auto& [clave, valor] : v)
        r += clave + u':' + valor + u';';
    return r;
}
