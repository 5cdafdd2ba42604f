// The chart module (pulsaro-grafico.so): the "Progreso" chart drawn with Qt Charts,
// loaded by the program when the window first opens.
#include "ventanas/stats/Grafico.h"
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

class TGraficoCharts final : public TGrafico {
public:
    TGraficoCharts() {
        chart_ = new QChart;
        chart_->setTitle(QStringLiteral("Pulsaciones por segundo y puntuación en cada intento"));
        chart_->legend()->setAlignment(Qt::AlignBottom);
        pulsaciones_ = new QLineSeries;
        pulsaciones_->setName(QStringLiteral("Pulsaciones por segundo"));
        puntuacion_ = new QLineSeries;
        puntuacion_->setName(QStringLiteral("Puntuación (0 a 10)"));
        // Points drawn too: a single attempt has no line to show.
        pulsaciones_->setPointsVisible(true);
        puntuacion_->setPointsVisible(true);
        chart_->addSeries(pulsaciones_);
        chart_->addSeries(puntuacion_);
        ejeX_ = new QValueAxis;
        ejeX_->setTitleText(QStringLiteral("Intento"));
        ejeX_->setLabelFormat(QStringLiteral("%d"));
        ejePulsaciones_ = new QValueAxis;
        ejePulsaciones_->setTitleText(QStringLiteral("Pulsaciones/s"));
        ejePuntuacion_ = new QValueAxis;
        ejePuntuacion_->setTitleText(QStringLiteral("Puntuación"));
        ejePuntuacion_->setRange(0, 10);
        chart_->addAxis(ejeX_, Qt::AlignBottom);
        chart_->addAxis(ejePulsaciones_, Qt::AlignLeft);
        chart_->addAxis(ejePuntuacion_, Qt::AlignRight);
        pulsaciones_->attachAxis(ejeX_);
        pulsaciones_->attachAxis(ejePulsaciones_);
        puntuacion_->attachAxis(ejeX_);
        puntuacion_->attachAxis(ejePuntuacion_);
        vista_ = new QChartView(chart_);
        vista_->setRenderHint(QPainter::Antialiasing);
    }

    QWidget* widget() override { return vista_; }

    void poner(const QList<QPointF>& pulsaciones, const QList<QPointF>& puntuacion, double maximo,
               int intentos, int grupo) override {
        pulsaciones_->replace(pulsaciones);
        puntuacion_->replace(puntuacion);
        // Means of runs of attempts are said in the title, which has the room for it.
        chart_->setTitle(grupo > 1 ? QStringLiteral("Pulsaciones por segundo y puntuación, media de cada %1 "
                                                    "intentos")
                                         .arg(grupo)
                                   : QStringLiteral("Pulsaciones por segundo y puntuación en cada intento"));
        // Points only where there are few: many of them hide the line.
        pulsaciones_->setPointsVisible(pulsaciones.size() <= 60);
        puntuacion_->setPointsVisible(puntuacion.size() <= 60);
        // Half an attempt of room at each end, so one attempt sits in the middle and the
        // last label is never cut at the edge; a tick every 1, 2 or 5 times a power of
        // ten, about six of them.
        const int n = std::max(1, intentos);
        ejeX_->setRange(0.5, n + 0.5);
        double paso = 1;
        while (n / paso > 6) {
            const double base = std::pow(10.0, std::floor(std::log10(paso)));
            paso = paso / base < 2 ? 2 * base : paso / base < 5 ? 5 * base : 10 * base;
        }
        ejeX_->setTickType(QValueAxis::TicksDynamic);
        ejeX_->setTickAnchor(0);
        ejeX_->setTickInterval(paso);
        ejePulsaciones_->setRange(0, maximo > 0 ? std::ceil(maximo * 1.1) : 1);
        ejePulsaciones_->applyNiceNumbers();
    }

private:
    QChart* chart_ = nullptr;
    QChartView* vista_ = nullptr;
    QLineSeries* pulsaciones_ = nullptr;
    QLineSeries* puntuacion_ = nullptr;
    QValueAxis* ejeX_ = nullptr;
    QValueAxis* ejePulsaciones_ = nullptr;
    QValueAxis* ejePuntuacion_ = nullptr;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TGrafico* pulsaro_crear_grafico() {
    return new TGraficoCharts;
}
