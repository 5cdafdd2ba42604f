#pragma once
// A child as plain as Qt Widgets allows: opaque, showing a kept image. The floor
// programs move it about as the next-key guide moves its outlines.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

class HijoDesnudo : public QWidget {
public:
    HijoDesnudo(QWidget* padre, QSize tam) : QWidget(padre), imagen_(tam, QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        imagen_.fill(QColor(0xFF, 0x8C, 0x00));
        resize(tam);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, imagen_);
    }

private:
    QImage imagen_;
};
