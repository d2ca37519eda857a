#pragma once

class QLabel;
class QPushButton;
class QString;

namespace korv {

// Shows text on a button in the button's form font, or in the largest smaller size
// that fits the room its style leaves for text (beside the menu arrow of a menu
// button), so that no text runs past the button's edge or under its arrow.
void setFittedText(QPushButton *button, const QString &text);
// The same for a one-line label, in its contents rectangle.
void setFittedText(QLabel *label, const QString &text);

}  // namespace korv
