/*
 * Builds the real main window on the simulated processor with the link timer off, so tests tick
 * the link by hand. It also provides helpers to finish the read-back, type into fields and pick
 * menu entries.
 */
#include "ui/uifixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace korv::test {

WindowFixture::WindowFixture()
{
    // Set before the window exists so it is built with language 0.
    Language = 0;
    window = std::make_unique<Veltrano>(device, seam);
    window->setLinkTimerEnabled(false);
    window->setFileDialogs(files);
}

WindowFixture::~WindowFixture() = default;

bool WindowFixture::goOnline()
{
    // At most 200 ticks; the loop stops as soon as the read-back is complete.
    for (int i = 0; i < 200 && !link().readBackComplete(); ++i)
        tick();
    clearSent();
    // Online only counts with connection state 2.
    return link().online() && link().connectState() == 2;
}

void WindowFixture::tick(int n)
{
    for (int i = 0; i < n; ++i)
        link().LinkTick();
}

bool WindowFixture::imagesAgree() const
{
    return window->image() == device.image();
}

void WindowFixture::enter(QLineEdit *field, const QString &text)
{
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

void WindowFixture::choose(QAction *entry)
{
    auto *menu = qobject_cast<QMenu *>(entry->parent());
    QVERIFY(menu);
    // The menu is popped up first so the entry's geometry is laid out before the click.
    menu->popup(QPoint(0, 0));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    menu->hide();
    QCoreApplication::processEvents();
}

}  // namespace korv::test
