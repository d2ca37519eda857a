/*
 * Helpers for building dialog forms from named, absolutely placed widgets: a font maker, a label
 * with a sheet scoped to its own name, and the close button.
 */
#include "dialogs/formparts.h"

#include <QLabel>
#include <QPushButton>

#include "forms/styles.h"

namespace korv {

QFont formFont(const char *family, int pointSize)
{
    QFont font;
    // With a null family the default-constructed QFont is kept, and only its point size changes.
    if (family)
        font = QFont(QString::fromUtf8(family));
    font.setPointSize(pointSize);
    return font;
}

QLabel *placeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, const QFont &font,
                   const QString &colour)
{
    auto *label = placeWidget<QLabel>(parent, name, geometry);
    // A font equal to a default QFont counts as no font given, so the label keeps the font it
    // inherits from its parent.
    if (font != QFont())
        label->setFont(font);
    // The border rule comes after labelStyle and is scoped by object name. It therefore overrides
    // a border from an unscoped dialog sheet, such as the password dialog's "border : 2px solid
    // gray".
    label->setStyleSheet(style::labelStyle(label->objectName(), colour) +
                         QStringLiteral("QLabel#%1{border: none;}").arg(label->objectName()));
    label->setText(text);
    return label;
}

QPushButton *placeCloseButton(QWidget *parent, const QRect &geometry)
{
    auto *button = placeWidget<QPushButton>(parent, "BT_CLOSE", geometry);
    button->setStyleSheet(style::imageButtonStyle(button->objectName(), QStringLiteral(":/PNG/MainClose.png")));
    // The icon size equals the button's own size, so the image fills the whole button.
    button->setIconSize(geometry.size());
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace korv
