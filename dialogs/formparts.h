#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace korv {

// Dialog forms are built like the main form: absolutely placed, named widgets.
template <class W> W *placeWidget(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

// A font of the given family (null for the application's) and point size.
QFont formFont(const char *family, int pointSize);

// A label on a transparent background, without the border a dialog's own sheet
// would give it; a default QFont keeps the dialog's font.
QLabel *placeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
                   const QFont &font = QFont(), const QString &colour = QStringLiteral("rgb(255, 255, 255)"));

// The dialog's close button, drawn by the main window's close image. It is never
// the default button: Enter belongs to the dialog's fields.
QPushButton *placeCloseButton(QWidget *parent, const QRect &geometry);

}  // namespace korv
