#pragma once
// What the windows ask of the desktop: message boxes, dialogs, opening an address,
// ending the program. The real program uses TPlataformaQt; tests put in a stand-in
// that records the calls and answers from a script.
#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>
#include <string>

class QWidget;

class TPlataforma {
public:
    virtual ~TPlataforma() = default;
    // An OK box with a fixed Spanish text.
    virtual void mensaje(QWidget* padre, const QString& texto, const QString& titulo = QString()) = 0;
    // A Yes/No question ("Sí"/"No"); true for Yes.
    virtual bool pregunta(QWidget* padre, const QString& texto, const QString& titulo) = 0;
    // The same for a step that removes something: "No" is the default button, so an
    // Enter pressed by habit removes nothing.
    virtual bool preguntaPeligrosa(QWidget* padre, const QString& texto, const QString& titulo) {
        return pregunta(padre, texto, titulo);
    }
    // An error the program goes on after (the general error handler's box).
    virtual void error(QWidget* padre, const QString& texto) = 0;
    // The open-file dialog; the chosen path, or empty when cancelled.
    virtual QString abrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro,
                                 const QString& carpeta) = 0;
    // Colour dialog opening on `inicial`; returns the chosen colour, or `inicial` when cancelled.
    virtual QColor elegirColor(QWidget* padre, const QColor& inicial) = 0;
    // Font dialog preset with `inicial`; returns the chosen font, or `inicial` when cancelled.
    // The colour travels beside the font (Qt's font dialog has no colour).
    virtual QFont elegirFuente(QWidget* padre, const QFont& inicial, QColor& color) = 0;
    // Opens a document or address with the desktop's default handler; the result is not looked at.
    virtual void abrirUrl(const QUrl& url) = 0;
    // Opens a document with the desktop's default handler; false when no program could be
    // started for it (no launcher on the desktop).
    virtual bool abrirDocumento(const QUrl& url) {
        abrirUrl(url);
        return true;
    }
    // Ends the program at once.
    virtual void terminar() = 0;
    // The desktop's XKB rule names (see reglasXkb in app/TecladoX11.h), which tell the
    // keyboard layout a new learner starts with; empty when unknown.
    virtual std::string reglasTeclado() { return {}; }
    // Whether a screen reader listens (an accessibility bus is on), so that what is
    // handed to it is spoken: where it says the next key, the dictation keeps quiet.
    virtual bool lectorDePantalla() { return false; }
};

class TPlataformaQt : public TPlataforma {
public:
    void mensaje(QWidget* padre, const QString& texto, const QString& titulo) override;
    bool pregunta(QWidget* padre, const QString& texto, const QString& titulo) override;
    bool preguntaPeligrosa(QWidget* padre, const QString& texto, const QString& titulo) override;
    void error(QWidget* padre, const QString& texto) override;
    QString abrirArchivo(QWidget* padre, const QString& titulo, const QString& filtro,
                         const QString& carpeta) override;
    QColor elegirColor(QWidget* padre, const QColor& inicial) override;
    QFont elegirFuente(QWidget* padre, const QFont& inicial, QColor& color) override;
    void abrirUrl(const QUrl& url) override;
    bool abrirDocumento(const QUrl& url) override;
    void terminar() override;
    std::string reglasTeclado() override;
    bool lectorDePantalla() override;
};
