#pragma once
// Screen readers' view of the exercise text: a read-only multi-line edit with caret,
// lines, words and per-run colour and decoration, as they know it from QTextEdit.
#include <QAccessibleWidget>

class TControlTexto;

// Presents a TControlTexto to assistive technology through the text interface.
class TAccesibleTexto : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TAccesibleTexto(TControlTexto* control);

    // For QAccessible::installFactory: answers for TControlTexto objects only.
    static QAccessibleInterface* fabrica(const QString& clase, QObject* objeto);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int indice, int* inicio, int* fin) const override;
    int selectionCount() const override;
    void addSelection(int inicio, int fin) override;
    void removeSelection(int indice) override;
    void setSelection(int indice, int inicio, int fin) override;
    int cursorPosition() const override;
    void setCursorPosition(int posicion) override;
    QString text(int inicio, int fin) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType tipo, int* inicio,
                             int* fin) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType tipo, int* inicio,
                            int* fin) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType tipo, int* inicio,
                         int* fin) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& punto) const override;
    void scrollToSubstring(int inicio, int fin) override;
    QString attributes(int offset, int* inicio, int* fin) const override;

private:
    TControlTexto* control() const;
};
