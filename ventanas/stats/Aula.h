#pragma once
// The "Aula" window, for a teacher on a lab's server (the "Aula..." item at the end of
// "&Estadísticas", shown to teachers only): the class's learners by lessons, one row
// each, with the current lesson, keystrokes per second, the running score, the last
// activity and the score of each lesson, coloured by the pass mark as the statistics
// windows colour a score; sortable by any column, written out as a CSV file, and a
// learner can be given a new password or removed. It reads the server when it is opened and when
// "Actualizar" is pressed, never on its own.
#include "users/ResumenAula.h"
#include "users/TareasAula.h"
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TVentanas;
class QAction;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class TFormTareasAula;

class TFormAula : public QWidget {
    Q_OBJECT
public:
    explicit TFormAula(TVentanas& v);

    TVentanas& ventanas;

    QLabel* estado = nullptr;    // how many learners, when read
    QTableView* tabla = nullptr; // one row per learner
    QPushButton* actualizar = nullptr;
    QPushButton* exportar = nullptr;
    QPushButton* clave = nullptr;       // "Nueva contraseña..."
    QPushButton* borrar = nullptr;      // "Borrar alumno..."
    QPushButton* moverClase = nullptr;  // "Cambiar de clase...": between the teacher's open classes
    QPushButton* importar = nullptr;    // "Importar lista...": a class list, with its login cards
    QPushButton* certificado = nullptr; // "Certificado...": the chosen learner's, once the course is done
    QPushButton* informe = nullptr;     // "Informe PDF...": the class table and each learner's chart
    QPushButton* tareas = nullptr;      // "Tareas...": the assignments of the teacher's classes
    QPushButton* cerrar = nullptr;

    // Reads the class and shows the window; a message instead when it cannot be read.
    void mostrar();
    // Reads the class again; false (with a message) when the server cannot say.
    bool leer();
    // Writes the class to that file; false with a message when it cannot.
    bool exportarA(const QString& ruta);
    void exportarClick();
    // Gives the learner of the selected row a new password.
    void claveClick();
    // Removes the learner of the selected row (made by mistake), once the teacher says yes.
    void borrarClick();
    // Moves the learner of the selected row to another of the teacher's open classes.
    void moverClick();
    // Brings a class list into one of the teacher's open classes, all or nothing, and
    // writes the login cards.
    void importarClick();
    // Writes the certificate of the learner of the selected row: of the course, or of an
    // assignment of theirs that is done (chosen through pedirLogro when there are several).
    void certificadoClick();
    std::function<QString(const QString& propuesta)> pedirCertificado;
    std::function<std::optional<int>(const QString& pregunta, const QStringList& logros)> pedirLogro;
    // Writes the printable class report (PDF) of the learners the table shows, in its order.
    void informeClick();
    std::function<QString()> pedirInforme;
    // Opens the assignments of the teacher's classes (made on first use).
    void tareasClick();
    TFormTareasAula* formTareas = nullptr;

    // Where the CSV file goes and the new password typed: dialogs in the program,
    // answers from a script in tests. Empty / nothing: cancelled.
    std::function<QString()> pedirArchivo;
    // Whether the CSV is for a spreadsheet in Spanish (semicolons, decimal comma) rather
    // than with commas; the file dialog's choice of kind sets it.
    bool hojaEspanola = false;
    std::function<std::optional<QString>(const QString& alumno)> pedirClave;
    // A class among the names given, asked with that question; nothing: cancelled.
    std::function<std::optional<int>(const QString& pregunta, const QStringList& clases)> pedirClase;
    // The class list to bring in, and where its login cards go (the list's folder
    // offered): dialogs in the program. Empty: cancelled.
    std::function<QString()> pedirLista;
    std::function<QString(const QString& propuesta)> pedirTarjetas;

    const std::vector<resumenaula::TAlumno>& alumnos() const { return alumnos_; }
    // The learner of a row as the table shows it now (sorted), lower case.
    std::string alumnoDeFila(int fila) const;
    // The learner of the row chosen in the table; none, and the teacher told to choose
    // one, when no row is.
    std::optional<std::string> alumnoElegido();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override; // the assignments window closes with it

private:
    void llenar();
    // Each learner's assignments and trend (users/TareasAula.h), read with the class.
    void leerTareas();
    std::vector<resumenaula::TAlumno> alumnos_;
    std::map<std::string, tareasaula::TResumen> resumenTareas_;
    bool conTareas_ = false;
    QStandardItemModel* modelo_ = nullptr;
    QSortFilterProxyModel* orden_ = nullptr;
};

// Shows the "Aula..." item to a teacher logged in on a lab's server, and hides it from
// everyone else; asks the server once per learner logged in.
void ajustarItemAula(QAction* item, const std::string& usuario);
