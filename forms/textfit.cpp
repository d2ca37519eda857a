#include "forms/textfit.h"

#include <QFontMetrics>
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
}  // namespace

void setFittedText(QPushButton *button, const QString &text)
{
    button->ensurePolished();
    if (!button->property(kFormFont).isValid())
        button->setProperty(kFormFont, button->font());
    QFont font = button->property(kFormFont).value<QFont>();
    const int room = textRoom(button);
    while (font.pointSize() > kSmallestPointSize && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSize(font.pointSize() - 1);
    if (button->font() != font)
        button->setFont(font);
    button->setText(text);
}

}  // namespace korv
