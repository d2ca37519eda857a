#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Style sheets of the main window's widgets. Every sheet names its widget by class and object
// name, so a change of look replaces one widget's whole sheet and touches nothing else.
namespace korv::style {

// Gives the widget this sheet unless it has it already: Qt parses and re-polishes a widget
// on every setStyleSheet, even with the sheet it has, and a refresh of every widget would
// spend most of its time there.
void restyle(QWidget *widget, const QString &sheet);

// Each side of a styled button: its 1-pixel border and 4 pixels of padding.
constexpr int kButtonFrameX = 5;
// The width of the menu arrow image (DownNor.png, DownOn.png) of menuButtonStyle().
constexpr int kMenuArrowWidth = 9;

// Toggle and select buttons: dark (grey, white text) when off, light (pale, lightText) when on.
// BT_CH1 dark: "QPushButton#BT_CH1{background-color: rgb(72, 72, 73);color:white;border:1px groove gray;
// border-radius:6px;padding:1px 4px;border-style: outset;}"
QString buttonStyle(const QString &cls, const QString &objectName, bool light, const QColor &lightText = Qt::black);

// The same rounded button shape on any background and text colour; an empty text colour leaves
// the text to the palette.
QString filledButtonStyle(const QString &cls, const QString &objectName, const QString &background,
                          const QString &text);

// Drop-down buttons: near-black with the arrow image, highlighted under the mouse.
QString menuButtonStyle(const QString &objectName);

// A push button drawn entirely by an image, with an optional second image for hover and press.
QString imageButtonStyle(const QString &objectName, const QString &image, const QString &activeImage = QString());

// Line edits with white (or given) text and the thin outset border.
QString lineEditStyle(const QString &objectName, const QString &background,
                      const QString &text = QStringLiteral("rgb(255, 255, 255)"));
// Equaliser band fields: white text, or grey while the field is locked by graphic mode.
QString eqFieldStyle(const QString &objectName, bool grey);
// Read-only captions drawn as edits: white text, no border, no background.
QString captionEditStyle(const QString &objectName);

// Band indicator lamp: white at 0 dB, orange when the band has gain.
QString ledStyle(bool active);

// Vertical sliders: a thin white track with a wide handle. On a vertical slider Qt's add-page is
// the stretch between handle and minimum, so the blue fill rises from the bottom; sub-page is black.
QString sliderStyle(const QString &objectName, const QString &handle);

QString labelStyle(const QString &objectName, const QString &text = QStringLiteral("rgb(255, 255, 255)"));
QString checkBoxStyle(const QString &objectName, const QColor &text);

// Crossover markers: normal or held.
QString crossoverMarkerStyle(bool lowPass, bool held);
// The low-pass marker's first sheet also lights it while pressed, before the window restyles it.
QString lowPassMarkerInitialStyle();

}  // namespace korv::style
