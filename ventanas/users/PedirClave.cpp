/*
 * Builds a modal dialog on the stack, runs it, and returns the typed text or nullopt. One lambda,
 * rerun on each edit of either box, decides whether OK is enabled, so an accepted dialog needs no
 * second check.
 */
#include "ventanas/users/PedirClave.h"
#include "core/Codec.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::optional<QString> pedirClaveDosVeces(QWidget* padre, const QString& titulo, const QString& explicacion,
                                          const QString& rotulo) {
    QDialog d(padre);
    d.setWindowTitle(titulo);
    auto* una = new QLineEdit;
    auto* otra = new QLineEdit;
    for (QLineEdit* e : {una, otra})
        e->setEchoMode(QLineEdit::Password);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* formulario = new QFormLayout;
    // The widgets are created without a parent; setLayout below hands them to the dialog, which
    // deletes them when it goes out of scope.
    auto* texto = new QLabel(explicacion);
    texto->setWordWrap(true);
    formulario->addRow(texto);
    formulario->addRow(rotulo, una);
    formulario->addRow(QStringLiteral("&Repítela:"), otra);
    formulario->addRow(botones);
    d.setLayout(formulario);
    const auto comprobar = [=] {
        botones->button(QDialogButtonBox::Ok)
            ->setEnabled(!una->text().isEmpty() && una->text() == otra->text() &&
                         cp1252::puedeCodificar(una->text()));
    };
    // Run once by hand: textChanged has not fired yet, and OK would otherwise start enabled over
    // two empty boxes.
    comprobar();
    QObject::connect(una, &QLineEdit::textChanged, &d, comprobar);
    QObject::connect(otra, &QLineEdit::textChanged, &d, comprobar);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return una->text();
}
