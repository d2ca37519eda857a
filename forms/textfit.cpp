#include "forms/textfit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "forms/styles.h"

namespace korv {

namespace {
constexpr char kFormFont[] = "korvFormFont";
constexpr int kSmallestPointSize = 6;

// The buttons' style sheets (style::buttonStyle, style::menuButtonStyle) give each side
// a 1-pixel border and 4 pixels of padding; a menu button's text is centred left of
// its arrow and keeps two pixels clear of it on either side.
int textRoom(const QPushButton *button)
{
    int room = button->width() - 2 * style::kButtonFrameX;
    if (button->menu())
        room -= style::kMenuArrowWidth + 4;
    return room;
}

// Starts from the font the widget had when it was first fitted, its form font.
void showInFittingFont(QWidget *widget, int room, const QString &text)
{
    widget->ensurePolished();
    if (!widget->property(kFormFont).isValid())
        widget->setProperty(kFormFont, widget->font());
    QFont font = widget->property(kFormFont).value<QFont>();
    while (font.pointSize() > kSmallestPointSize && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSize(font.pointSize() - 1);
    if (widget->font() != font)
        widget->setFont(font);
}
}  // namespace

void setFittedText(QPushButton *button, const QString &text)
{
    showInFittingFont(button, textRoom(button), text);
    button->setText(text);
}

void setFittedText(QLabel *label, const QString &text)
{
    showInFittingFont(label, label->contentsRect().width() - 2 * label->margin(), text);
    label->setText(text);
}

}  // namespace korv
