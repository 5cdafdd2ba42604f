/*
 * Lets a learner tick the characters to practise and turns the ticks into a drill. mostrar fills
 * the check list from the learner's figures and the characters the lesson has reached, keeps the
 * confused pairs in pares_ and opens the window. practicarClick then reads the ticks back through
 * elegidas, adds those pairs and loads the drill into Form2, so it relies on mostrar having run
 * before. ultima_ carries the choice from one opening to the next, in memory, for as long as
 * alumno_ stays the same.
 */
#include "ventanas/lessons/EleccionTeclas.h"
#include "app/Colocador.h"
#include "app/Plataforma.h"
#include "app/Ventanas.h"
#include "core/Sesion.h"
#include "lessons/Debiles.h"
#include "lessons/Eleccion.h"
#include "ventanas/lessons/Panel.h"
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <algorithm>

namespace {
const QString titulo = QStringLiteral("Práctica de teclas débiles");
}

TFormEleccion::TFormEleccion(TVentanas& v) : QWidget(v.principal(), Qt::Dialog), ventanas(v) {
    setObjectName(QStringLiteral("FormEleccion"));
    setWindowTitle(QStringLiteral("Elegir las teclas"));
    // Being modal blocks input to the program's other windows while this one is up, but show()
    // returns at once: the result comes through the buttons' slots, not from mostrar.
    setWindowModality(Qt::ApplicationModal);
    auto* explicacion =
        new QLabel(QStringLiteral("Marca las teclas que quieres practicar. Las más débiles ya "
                                  "vienen marcadas; puedes añadir o quitar las que quieras."),
                   this);
    explicacion->setWordWrap(true);
    lista = new QListWidget(this);
    lista->setAccessibleName(QStringLiteral("Teclas que se practican"));
    lista->setViewMode(QListView::IconMode); // a grid of boxes: the whole keyboard fits
    lista->setFlow(QListView::LeftToRight);
    lista->setWrapping(true);
    lista->setResizeMode(QListView::Adjust);
    lista->setMovement(QListView::Static);
    // Room for the widest entry, "espacio" or a weak key's note, with its box.
    const QFontMetrics fm = lista->fontMetrics();
    lista->setGridSize(QSize(fm.horizontalAdvance(QStringLiteral("W (débil)")) + 40, fm.height() + 10));
    pares = new QLabel(this);
    pares->setWordWrap(true);
    pares->setFocusPolicy(Qt::StrongFocus);
    pares->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    practicar = new QPushButton(QStringLiteral("&Practicar"), this);
    practicar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    connect(practicar, &QPushButton::clicked, this, &TFormEleccion::practicarClick);
    // Cancelling leaves ultima_ alone, so ticks changed since the window opened are dropped and
    // the next mostrar starts from the last choice practised.
    connect(cancelar, &QPushButton::clicked, this, [this] {
        hide();
        ventanas.devolverTeclado();
    });
    auto* caja = new QVBoxLayout(this);
    caja->addWidget(explicacion);
    caja->addWidget(lista, 1);
    caja->addWidget(pares);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(practicar);
    pie->addWidget(cancelar);
    caja->addLayout(pie);
    resize(560, 420);
}

void TFormEleccion::mostrar(const historial::TCifras& cifras) {
    const TSesion& s = ventanas.sesion();
    cifras_ = cifras;
    const debiles::TConjunto permitidos = debiles::caracteresAlcanzados(s.leccion, s.teclado);
    // The remembered choice belongs to one learner; without this reset the next one to log in
    // would find the previous learner's ticks.
    if (alumno_ != s.usuario) {
        alumno_ = s.usuario;
        ultima_.clear();
    }
    // The ticks come from the last choice if there is one, while the "(débil)" note follows
    // today's figures. With a last choice of A and S and weak keys S and W, A and S are ticked and
    // W is noted as weak but left unticked. A remembered character that is no longer offered finds
    // no row and drops out.
    std::vector<unsigned char> marcadas =
        ultima_.empty() ? eleccion::preseleccion(cifras, permitidos) : ultima_;
    const std::vector<unsigned char> debiles = eleccion::preseleccion(cifras, permitidos);
    lista->clear();
    // The weak characters first, then the rest in the keyboard's byte order.
    std::vector<unsigned char> orden = debiles;
    // The search keeps a weak character from being listed twice: weak S, A and offered A, D, S
    // give the rows S, A, D.
    for (unsigned char b : eleccion::ofrecidas(permitidos))
        if (std::find(orden.begin(), orden.end(), b) == orden.end())
            orden.push_back(b);
    for (unsigned char b : orden) {
        const bool debil = std::find(debiles.begin(), debiles.end(), b) != debiles.end();
        auto* item = new QListWidgetItem(
            historial::nombreCaracter(b) + (debil ? QStringLiteral(" (débil)") : QString()), lista);
        // The byte travels with the row because the caption is only a display name, perhaps with a
        // note behind it. elegidas reads it back from this same role, so both must change
        // together.
        item->setData(Qt::UserRole, int(b));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(std::find(marcadas.begin(), marcadas.end(), b) != marcadas.end() ? Qt::Checked
                                                                                             : Qt::Unchecked);
    }
    pares_ = eleccion::pares(cifras, permitidos);
    QStringList textos;
    // The second of the pair is named first: a pair (B, V) reads "V en lugar de B".
    for (const historial::TPar& p : pares_)
        textos << QStringLiteral("%1 en lugar de %2")
                      .arg(historial::nombreCaracter(p.second), historial::nombreCaracter(p.first));
    pares->setText(textos.isEmpty()
                       ? QStringLiteral("No confundes ninguna pareja de letras a menudo.")
                       : QStringLiteral("También se practican, en palabras que tienen las dos letras, las "
                                        "parejas que confundes: ") +
                             textos.join(QStringLiteral(", ")) + QLatin1Char('.'));
    pares->setVisible(true);
    show();
    TColocador::meterEnElArea(this);
    raise();
    activateWindow();
    lista->setFocus(Qt::OtherFocusReason);
    if (lista->count())
        lista->setCurrentRow(0);
}

std::vector<unsigned char> TFormEleccion::elegidas() const {
    std::vector<unsigned char> v;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            v.push_back(static_cast<unsigned char>(lista->item(i)->data(Qt::UserRole).toInt()));
    return v;
}

void TFormEleccion::practicarClick() {
    const TSesion& s = ventanas.sesion();
    const std::vector<unsigned char> v = elegidas();
    // An empty choice is caught before construir so that it gets its own message; the window stays
    // open with its rows as they were.
    if (v.empty()) {
        ventanas.plataforma->mensaje(this, QStringLiteral("Marca al menos una tecla para practicar."),
                                     titulo);
        return;
    }
    // Turns the ticked bytes into flags indexed by byte: ticks 65 and 83 set entries 65 and 83.
    // From here on the name elegidas means this local set and hides the method, which has to be
    // called earlier.
    debiles::TConjunto elegidas{};
    for (unsigned char b : v)
        elegidas[b] = true;
    // A new random number goes in at each click, so the same ticks need not give the same drill.
    const std::string drill =
        eleccion::construir(debiles::palabras(), debiles::caracteresAlcanzados(s.leccion, s.teclado),
                            elegidas, pares_, QRandomGenerator::global()->generate());
    if (drill.empty()) {
        ventanas.plataforma->mensaje(
            this,
            QStringLiteral(
                "Con esas teclas no se forman bastantes palabras para una práctica. Marca alguna más."),
            titulo);
        return;
    }
    // Reached only with a drill in hand, so a choice that makes none is not remembered. The window
    // must be hidden before Form2 is activated, because a visible application-modal window would
    // keep input from it; Memo1 takes the focus last, after devolverTeclado.
    ultima_ = v;
    hide();
    ventanas.devolverTeclado();
    ventanas.Form2->cargarPractica(drill);
    ventanas.Form2->activateWindow();
    ventanas.Form2->Memo1->setFocus(Qt::OtherFocusReason);
}

void TFormEleccion::keyPressEvent(QKeyEvent* e) {
    // A plain QWidget does not close on Escape as a QDialog does. Going through the button's click
    // gives both ways out the same steps, the return of the keyboard included.
    if (e->key() == Qt::Key_Escape) {
        cancelar->click();
        return;
    }
    QWidget::keyPressEvent(e);
}
