#pragma once
// Stand-ins for the desktop in window tests: message boxes and dialogs answer from
// a script and every call is recorded.
#include "app/Plataforma.h"
#include "app/Principal.h"
#include "app/Ventanas.h"
#include "core/Reproductor.h"
#include <QFile>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Remembers the names it was asked to play, in order (a stand-in player for tests),
// each dictation as its names joined by spaces, and the modes it was prepared for.
class TReproductorGrabador : public TReproductor {
public:
    void reproducir(const char* nombre) override {
        if (nombre)
            reproducidos.emplace_back(nombre);
    }
    void dictar(const TDictado& d) override {
        std::string s;
        for (int i = 0; i < d.n; ++i)
            s += (i ? " " : "") + std::string(d.nombres[i]);
        dictados.push_back(s);
    }
    void preparar(int modo) override { preparados.push_back(modo); }
    std::vector<std::string> reproducidos;
    std::vector<std::string> dictados;
    std::vector<int> preparados;
};

class PlataformaPrueba : public TPlataforma {
public:
    QStringList mensajes;         // texts of OK boxes, in order
    QStringList errores;          // texts shown by the error handler
    QStringList preguntas;        // texts of questions
    QQueue<bool> respuestas;      // answers to questions (No when empty)
    QQueue<QColor> colores;       // colours "chosen" (cancel when empty)
    QQueue<QFont> fuentes;        // fonts "chosen" (cancel when empty)
    QQueue<QColor> coloresFuente; // colour chosen in the font dialog
    QQueue<QString> archivos;     // paths "chosen" (cancel when empty)
    QList<QUrl> abiertas;         // addresses opened
    bool hayVisor = true;         // whether the desktop can start a program for a document
    int terminado = 0;            // times the program was ended
    std::string reglas;           // the desktop's XKB rule names
    bool lector = false;          // whether a screen reader listens

    void mensaje(QWidget*, const QString& texto, const QString& = QString()) override { mensajes << texto; }
    bool pregunta(QWidget*, const QString& texto, const QString&) override {
        preguntas << texto;
        return respuestas.isEmpty() ? false : respuestas.dequeue();
    }
    void error(QWidget*, const QString& texto) override { errores << texto; }
    QString abrirArchivo(QWidget*, const QString&, const QString&, const QString&) override {
        return archivos.isEmpty() ? QString() : archivos.dequeue();
    }
    QColor elegirColor(QWidget*, const QColor& inicial) override {
        return colores.isEmpty() ? inicial : colores.dequeue();
    }
    QFont elegirFuente(QWidget*, const QFont& inicial, QColor& color) override {
        if (fuentes.isEmpty())
            return inicial;
        if (!coloresFuente.isEmpty())
            color = coloresFuente.dequeue();
        return fuentes.dequeue();
    }
    void abrirUrl(const QUrl& url) override { abiertas << url; }
    bool abrirDocumento(const QUrl& url) override {
        if (hayVisor)
            abiertas << url;
        return hayVisor;
    }
    void terminar() override { ++terminado; }
    std::string reglasTeclado() override { return reglas; }
    bool lectorDePantalla() override { return lector; }
};

// Takes away, for as long as it lives, the right to change the entries of a folder,
// so that deleting the help file there fails for real, as it does when the folder
// forbids it. Run as root, the file system user is dropped to nobody meanwhile (root
// may delete anything; the effective user, and so the rest of the process, stays).
class CarpetaSinBorrado {
public:
    explicit CarpetaSinBorrado(const QString& carpeta) : carpeta_(QFile::encodeName(carpeta)) {
        ::chmod(carpeta_.constData(), 0555);
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~CarpetaSinBorrado() {
        if (::geteuid() == 0)
            ::setfsuid(0);
        ::chmod(carpeta_.constData(), 0700);
    }
    CarpetaSinBorrado(const CarpetaSinBorrado&) = delete;
    CarpetaSinBorrado& operator=(const CarpetaSinBorrado&) = delete;

private:
    QByteArray carpeta_;
};

// The whole window set on the desktop stand-in and a recording sound player, made
// anew for each test function (init) and taken down after it (cleanup).
inline void crearVentanasDePrueba(TVentanas& v, PlataformaPrueba*& pl, TReproductorGrabador*& sonidos) {
    pl = new PlataformaPrueba;
    sonidos = new TReproductorGrabador;
    v = TVentanas{};
    v.plataforma = pl;
    v.sonidos = sonidos;
    v.crear();
}
inline void destruirVentanasDePrueba(TVentanas& v, PlataformaPrueba*& pl, TReproductorGrabador*& sonidos) {
    v.destruir();
    delete pl;
    delete sonidos;
    pl = nullptr;
    sonidos = nullptr;
}

// A learner's session as the login leaves it (the store is not needed): the lesson, a
// size of 12, the usual difficulty and the start colours.
inline void sesionDePrueba(TSesion& s, int leccion) {
    s.leccion = leccion;
    s.tama = 12;
    s.dificultad = 2;
    s.colorBien = clAzul;
    s.colorMal = clRojo;
    s.colorFuente = clNegro;
    s.colorPanel = clBlanco;
}

// The main window's keyboard with the locale's own compose table, not one the machine's
// user may have (a HOME of its own and no XCOMPOSEFILE while it is read).
inline void prepararTecladoDelIdioma(TForm1& principal) {
    QTemporaryDir casa;
    const QByteArray home = qgetenv("HOME"), archivoCompose = qgetenv("XCOMPOSEFILE");
    qputenv("HOME", casa.path().toUtf8());
    qunsetenv("XCOMPOSEFILE");
    principal.prepararTeclado();
    qputenv("HOME", home);
    if (!archivoCompose.isEmpty())
        qputenv("XCOMPOSEFILE", archivoCompose);
}
