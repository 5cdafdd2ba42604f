#pragma once
// The help document: the compiled HTML Help file embedded in the program is written
// out as "resayuda.chm" beside the learner's work, opened with the desktop's viewer,
// and removed again when the program closes.
#include <QString>

class QWidget;
class TPlataforma;

namespace ayuda {

// The bare file name; it lives in the current working directory or, where the learner
// cannot write there, in the learner's runtime folder (carpetaRespaldo).
inline const QString nombreArchivo = QStringLiteral("resayuda.chm");
// Where the build puts the compiled document inside the program.
inline const QString recurso = QStringLiteral(":/ayuda/resayuda.chm");

// What became of a request to write the document out.
struct Escritura {
    bool listo = false;   // the file is there and may be opened
    bool escrito = false; // this request created it (false: it was there already)
    QString ruta;         // absolute path of the file, never resolved through links
    QString error;        // Spanish message when !listo
    int numero = 0;       // the system's error number when the file could not be made
};

// Creates carpeta/resayuda.chm with the bytes of `origen` unless a regular file of that
// name exists already, which is then left exactly as it is. The file is created
// exclusively and without following links, so a link planted under that name is never
// written through; anything there that is not a regular file refuses with a message.
Escritura escribir(const QString& carpeta, const QString& origen = recurso);

enum class Borrado { noHabia, borrado, enUso };
// Removes carpeta/resayuda.chm (a link of that name is removed itself, never its target).
// A folder or anything else that is not a file under that name counts as no document.
Borrado borrar(const QString& carpeta);

// What the learner is told when the desktop has no program to open the document with.
inline QString sinVisor() {
    return QStringLiteral("No se puede abrir la ayuda: no hay ningún programa para mostrarla. "
                          "Instala los paquetes xdg-utils y xchm (por ejemplo, con "
                          "«sudo apt install xdg-utils xchm») y vuelve a intentarlo.");
}

// The learner's runtime folder ($XDG_RUNTIME_DIR, private to the learner), where the
// document goes when the working folder cannot be written (the program started from
// "/" or from a folder of another user); empty when there is none.
QString carpetaRespaldo();

// The two commands with their messages, on a given folder and its fallback: the
// document is written to `carpeta`, or to `respaldo` when `carpeta` refuses the
// learner (no permission, read only), with the same checks in each; closing takes it
// away from both. The main window uses the current working directory and
// carpetaRespaldo().
void mostrar(TPlataforma& plataforma, QWidget* padre, const QString& carpeta, const QString& respaldo = {});
bool cerrar(TPlataforma& plataforma, QWidget* padre, const QString& carpeta, const QString& respaldo = {});
void mostrar(TPlataforma& plataforma, QWidget* padre);
bool cerrar(TPlataforma& plataforma, QWidget* padre);

} // namespace ayuda
