#pragma once

#include <QPoint>
#include <QPushButton>
#include <functional>
#include <utility>

// A curve marker that the user drags with the mouse or nudges with the arrow keys. It only
// moves itself within the curve area; the main window watches it through its event filter and
// turns the position into parameters.
//
// Kept outside the project namespace: style sheets select it by its bare class name
// ("DragPushButton{...}"), which a namespaced class would not match.
class DragPushButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kMinLeft = 36;
    static constexpr int kMaxLeft = 1096;
    static constexpr int kMinTop = 50;
    static constexpr int kMaxTop = 238;
    // Crossover markers ride on this line while one of them is dragged.
    static constexpr int kCrossoverTop = 148;
    static constexpr int kKeyStep = 4;

    static const QString kBandMarkerStyle;

    explicit DragPushButton(const QString &text, QWidget *parent = nullptr);

    // Asked on every drag step: true pins the top edge to kCrossoverTop. The window answers
    // from its crossover drag flags; unset means never pinned.
    void setTopHeld(std::function<bool()> held) { topHeld = std::move(held); }

signals:
    void Mark_Point_UpdateEvent(int X, int Y);

protected:
    // None of these calls QPushButton's handler, so the marker never shows itself pressed
    // and never clicks.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint pressPoint;
    QPoint lastPoint;
    std::function<bool()> topHeld;
};
