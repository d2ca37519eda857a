/*
 * Builds Qt style sheet strings that each target one widget by class and object name, through
 * rule(), which wraps a body as "cls#name{body}". filledButtonStyle joins a background, an
 * optional text colour and the shared kButtonShape. buttonStyle and menuButtonStyle are built on
 * it, and menuButtonStyle adds menu-indicator sub-control rules. imageButtonStyle, the line edit,
 * slider, label and check box helpers call rule() directly, while ledStyle and the crossover
 * marker sheets are written out whole. Colours given as QColor become CSS text through cssColor.
 * restyle is the only function that touches a widget; every other function only returns a string.
 */
#include "forms/styles.h"

#include <QWidget>

namespace korv::style {

void restyle(QWidget *widget, const QString &sheet)
{
    // Compares the whole sheet text, so an unchanged sheet never reaches setStyleSheet.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

namespace {

// Border and padding as kButtonFrameX counts them.
const QString kButtonShape =
    QStringLiteral("border:1px groove gray;border-radius:6px;padding:1px 4px;border-style: outset;");

// Callers may append a sub-control or state to objectName, so "BT_X::menu-indicator" gives
// "QPushButton#BT_X::menu-indicator{...}".
QString rule(const QString &cls, const QString &objectName, const QString &body)
{
    return cls + QLatin1Char('#') + objectName + QLatin1Char('{') + body + QLatin1Char('}');
}

// Pure black and white are written by name. Any other colour becomes rgb() of its three channels
// without alpha, for example (204, 204, 204) gives "rgb(204, 204, 204)".
QString cssColor(const QColor &c)
{
    if (c == QColor(Qt::black))
        return QStringLiteral("black");
    if (c == QColor(Qt::white))
        return QStringLiteral("white");
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

// The background comes first, then the colour only if text is non-empty, then the shared border
// and padding.
QString filledButtonStyle(const QString &cls, const QString &objectName, const QString &background, const QString &text)
{
    QString body = QStringLiteral("background-color: ") + background + QLatin1Char(';');
    if (!text.isEmpty())
        body += QStringLiteral("color:") + text + QLatin1Char(';');
    return rule(cls, objectName, body + kButtonShape);
}

QString buttonStyle(const QString &cls, const QString &objectName, bool light, const QColor &lightText)
{
    // With the default lightText of black, a lit button gets "color:black;" on the pale fill.
    if (light)
        return filledButtonStyle(cls, objectName, QStringLiteral("rgb(204, 204, 204)"), cssColor(lightText));
    return filledButtonStyle(cls, objectName, QStringLiteral("rgb(72, 72, 73)"), QStringLiteral("white"));
}

QString menuButtonStyle(const QString &objectName)
{
    // Three rules are joined: the filled button, the arrow placed 4 px in from the right edge of
    // the padding, and a second arrow image under hover.
    const QString cls = QStringLiteral("QPushButton");
    return filledButtonStyle(cls, objectName, QStringLiteral("rgb(27, 27, 27)"), QStringLiteral("white")) +
           rule(cls, objectName + QStringLiteral("::menu-indicator"),
                QStringLiteral("image: url(:/PNG/DownNor.png);subcontrol-origin: padding;"
                               "subcontrol-position: right center;right: 4px;")) +
           rule(cls, objectName + QStringLiteral("::menu-indicator:hover"),
                QStringLiteral("image: url(:/PNG/DownOn.png);"));
}

QString imageButtonStyle(const QString &objectName, const QString &image, const QString &activeImage)
{
    const QString cls = QStringLiteral("QPushButton");
    // A transparent background leaves only the image visible. An empty activeImage yields this
    // single rule.
    QString sheet =
        rule(cls, objectName, QStringLiteral("border-image: url(%1);background-color: transparent;").arg(image));
    if (!activeImage.isEmpty()) {
        const QString active = QStringLiteral("border-image: url(%1);").arg(activeImage);
        sheet += rule(cls, objectName + QStringLiteral(":hover"), active) +
                 rule(cls, objectName + QStringLiteral(":pressed"), active);
    }
    return sheet;
}

QString lineEditStyle(const QString &objectName, const QString &background, const QString &text)
{
    // arg(text, background) fills %1 with the text colour and %2 with the background.
    return rule(
        QStringLiteral("QLineEdit"), objectName,
        QStringLiteral("color: %1;background-color: %2;border-width:1;border-style:outset;").arg(text, background));
}

QString eqFieldStyle(const QString &objectName, bool grey)
{
    // The background is always black; only the text colour switches between grey and white.
    return lineEditStyle(objectName, QStringLiteral("rgb(0, 0, 0)"),
                         grey ? QStringLiteral("rgb(128, 128, 128)") : QStringLiteral("rgb(255, 255, 255)"));
}

QString captionEditStyle(const QString &objectName)
{
    return rule(QStringLiteral("QLineEdit"), objectName,
                QStringLiteral("color: rgb(255, 255, 255);background-color: transparent;border:none;"));
}

// These are bare declarations without a selector, so the sheet applies to whichever widget it is
// set on.
QString ledStyle(bool active)
{
    return active ? QStringLiteral("border-radius:6px;padding:1px 5px;border-style: outset;"
                                   "background-color:rgb(255,68,0);")
                  : QStringLiteral("border-radius:6px;padding:1px 5px;border-style: outset;background-color:white;");
}

// The groove has 6 px margins and the handle has -6 px, so the handle stands wider than the track
// on both sides.
QString sliderStyle(const QString &objectName, const QString &handle)
{
    const QString cls = QStringLiteral("QSlider");
    return rule(cls, objectName + QStringLiteral("::groove:vertical"),
                QStringLiteral("background: white;margin: 0px 6px;")) +
           rule(cls, objectName + QStringLiteral("::handle:vertical"),
                QStringLiteral("background: %1;height: 8px;margin: 0px -6px;border-radius: 3px;").arg(handle)) +
           rule(cls, objectName + QStringLiteral("::add-page:vertical"),
                QStringLiteral("background: rgb(65,105,225);margin: 0px 6px;")) +
           rule(cls, objectName + QStringLiteral("::sub-page:vertical"),
                QStringLiteral("background: black;margin: 0px 6px;"));
}

QString labelStyle(const QString &objectName, const QString &text)
{
    return rule(QStringLiteral("QLabel"), objectName,
                QStringLiteral("color: %1;background-color: transparent;").arg(text));
}

// The background is fixed at rgb(57, 57, 57), the same grey as the SourceSet dialog's background.
QString checkBoxStyle(const QString &objectName, const QColor &text)
{
    return rule(QStringLiteral("QCheckBox"), objectName,
                QStringLiteral("color: %1;background-color: rgb(57, 57, 57);").arg(cssColor(text)));
}

// The path is built from the two flags, for example lowPass true and held false gives
// ":/PNG/L_Nor.png". The selector names only the DragPushButton class, not an object name.
QString crossoverMarkerStyle(bool lowPass, bool held)
{
    const QString image = QStringLiteral(":/PNG/%1_%2.png")
                              .arg(lowPass ? QLatin1Char('L') : QLatin1Char('H'))
                              .arg(held ? QStringLiteral("On") : QStringLiteral("Nor"));
    return QStringLiteral("DragPushButton{border-image: url(%1);background-color: transparent;}").arg(image);
}

QString lowPassMarkerInitialStyle()
{
    // A space separates the appended :pressed rule, which is scoped to BT_Mark_LPF alone.
    return crossoverMarkerStyle(true, false) +
           QStringLiteral(" DragPushButton#BT_Mark_LPF:pressed{border-image: url(:/PNG/L_On.png);}");
}

}  // namespace korv::style
