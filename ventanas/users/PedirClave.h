#pragma once
// A password typed twice without echo, for a learner's own or a teacher's reset: the
// OK button waits until both agree and the store's code page can hold it.
#include <QString>
#include <optional>

class QWidget;

// `explicacion` heads the dialog, `rotulo` names the first box; empty when cancelled.
std::optional<QString> pedirClaveDosVeces(QWidget* padre, const QString& titulo, const QString& explicacion,
                                          const QString& rotulo);
