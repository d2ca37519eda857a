#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <climits>
#include <optional>

#include "curve/dragpushbutton.h"
#include "forms/resources.h"
#include "model/filterfields.h"
#include "model/roles.h"
#include "model/values.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// Where a widget draws its text, in its parent's coordinates, as its style lays it out.
struct TextPlace {
    QRect room;                  // the rectangle the text may use
    Qt::Alignment alignment;     // its horizontal alignment there
    int extra = 0;               // pixels the widget needs beside the text itself
};

TextPlace lineEditPlace(QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    // The edit keeps 2 pixels each side and one for the caret, and scrolls a text wider than that.
    r.adjust(2, 0, -2, 0);
    return {r.translated(e->pos()), e->alignment() & Qt::AlignHorizontal_Mask, 1};
}

TextPlace buttonPlace(QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect r = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    return {r.translated(b->pos()), Qt::AlignHCenter};
}

TextPlace checkBoxPlace(QCheckBox *c)
{
    QStyleOptionButton opt;
    opt.initFrom(c);
    opt.text = c->text();
    const QRect r = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c);
    return {r.translated(c->pos()), Qt::AlignLeft};
}

TextPlace labelPlace(QLabel *l)
{
    const QRect r = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
    return {r.translated(l->pos()), l->alignment() & Qt::AlignHorizontal_Mask};
}

QString shownText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (auto *b = qobject_cast<QPushButton *>(w))
        return b->text();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->textFormat() == Qt::RichText || l->wordWrap() ? QString() : l->text();
    return {};
}

std::optional<TextPlace> placeOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return lineEditPlace(e);
    if (auto *b = qobject_cast<QPushButton *>(w))
        return buttonPlace(b);
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return checkBoxPlace(c);
    if (auto *l = qobject_cast<QLabel *>(w))
        return labelPlace(l);
    return std::nullopt;
}

// Where a menu button draws a text and its arrow, found by drawing it with and without
// the text: the first and last columns the text changes, and the arrow's first column.
struct Drawn {
    int textLeft = INT_MAX;
    int textRight = -1;
    int arrowLeft = INT_MAX;
};

Drawn drawnColumns(QPushButton *b, const QString &text)
{
    const QString shown = b->text();
    b->setText(text);
    const QImage withText = b->grab().toImage();
    b->setText(QString());
    const QImage blank = b->grab().toImage();
    b->setText(shown);
    Drawn d;
    const QRgb background = blank.pixel(blank.width() / 2, blank.height() / 2);
    for (int x = 2; x < blank.width() - 2; ++x) {
        for (int y = 3; y < blank.height() - 3; ++y) {
            if (withText.pixel(x, y) != blank.pixel(x, y)) {
                d.textLeft = qMin(d.textLeft, x);
                d.textRight = qMax(d.textRight, x);
            }
            if (x > blank.width() / 2 && blank.pixel(x, y) != background)
                d.arrowLeft = qMin(d.arrowLeft, x);
        }
    }
    return d;
}

// A menu button's text is drawn whole, clear of the border and of the arrow.
QString menuTextMisfit(QPushButton *b, const QString &text)
{
    const Drawn d = drawnColumns(b, text);
    if (d.textRight < 0)
        return QStringLiteral("%1: nothing drawn for \"%2\"").arg(b->objectName(), text);
    // A menu button may hide its arrow; then the text only keeps clear of the border.
    const int end = qMin(d.arrowLeft - 1, b->width() - 3);
    if (d.textLeft <= 2 || d.textRight >= end)
        return QStringLiteral("%1 \"%2\" drawn over columns %3..%4, arrow from %5")
            .arg(b->objectName(), text)
            .arg(d.textLeft)
            .arg(d.textRight)
            .arg(d.arrowLeft);
    return {};
}

// The span a text of the given width takes in its room.
QRect textSpan(const TextPlace &p, int width)
{
    int left = p.room.left();
    if (p.alignment & Qt::AlignHCenter)
        left = p.room.left() + (p.room.width() - width) / 2;
    else if (p.alignment & Qt::AlignRight)
        left = p.room.right() + 1 - width;
    return QRect(left, p.room.top(), width, p.room.height());
}

// The texts of every value of a kind, in the current language.
struct ValueTexts {
    QStringList volumes, gains, qs, frequencies, delays, types, slopes, units;
    ValueTexts()
    {
        for (int code = 0; code <= 600; ++code)
            volumes << volumeText(uint16_t(code));
        for (int code = 0; code <= 240; ++code)
            gains << gainText(uint16_t(code));
        for (int code = 4; code <= 100; ++code)
            qs << qText(uint8_t(code));
        for (int hz = 20; hz <= 20000; ++hz)
            frequencies << frequencyText(uint16_t(hz));
        for (int steps = 0; steps <= 500; ++steps)
            delays << delayText(uint16_t(steps), DelayUnit::Centimetres)
                   << delayText(uint16_t(steps), DelayUnit::Milliseconds);
        for (uint8_t type = 0; type < 3; ++type)
            types << tr2(filterTypeName(type));
        for (uint8_t slope = 0; slope < 8; ++slope)
            slopes << slopeText(slope);
        slopes << tr2(kFilterOffText);
        units << QStringLiteral("ms") << QStringLiteral("cm");
    }
};

// Every text a widget may show: what it shows now and, for the widgets whose text
// follows a value, the texts of every value.
QMap<QWidget *, QList<const QStringList *>> textsOf(QWidget &top, const ValueTexts &v, QList<QStringList> &shown)
{
    QMap<QWidget *, QList<const QStringList *>> texts;
    const QList<QWidget *> children = top.findChildren<QWidget *>();
    shown.reserve(children.size());
    for (QWidget *child : children) {
        if (!child->isVisibleTo(&top) || qobject_cast<DragPushButton *>(child))
            continue;
        const QString now = shownText(child);
        if (now.isEmpty())
            continue;
        shown << QStringList{now};
        texts[child] << &shown.last();
    }
    auto *w = qobject_cast<Veltrano *>(&top);
    if (!w)
        return texts;
    MainForm &ui = w->form();
    for (const MainForm::BandWidgets &b : ui.band) {
        texts[b.gain] << &v.gains;
        texts[b.q] << &v.qs;
        texts[b.freq] << &v.frequencies;
    }
    for (const MainForm::ChannelWidgets &c : ui.channel) {
        texts[c.volume] << &v.volumes;
        texts[c.delay] << &v.delays;
    }
    texts[ui.Edit_Total] << &v.volumes;
    texts[ui.Edit_HPF_Freq] << &v.frequencies;
    texts[ui.Edit_LPF_Freq] << &v.frequencies;
    for (QPushButton *b : {ui.BT_HPF_TYPE, ui.BT_LPF_TYPE})
        texts[b] << &v.types;
    for (QPushButton *b : {ui.BT_HPF_SLOPE, ui.BT_LPF_SLOPE})
        texts[b] << &v.slopes;
    texts[ui.BT_Unit] << &v.units;
    return texts;
}

// The rectangle a text of the given width takes in its room, one line high and
// centred vertically as every widget here draws it.
QRect textBox(QWidget *w, const TextPlace &p, int width)
{
    const QRect span = textSpan(p, width);
    const int height = w->fontMetrics().height();
    return QRect(span.left(), w->y() + (w->height() - height) / 2, span.width(), height);
}

// What a widget stacked above w hides of it: a label only its text, since its
// background is clear; any other widget all of itself.
QList<QPair<QWidget *, QRect>> coveringSiblings(QWidget *w)
{
    QList<QPair<QWidget *, QRect>> above;
    const QObjectList &siblings = w->parentWidget()->children();
    for (int i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto *s = qobject_cast<QWidget *>(siblings[i]);
        if (!s || !s->isVisibleTo(w->window()) || shownText(s).isEmpty() || qobject_cast<DragPushButton *>(s))
            continue;
        QRect covered = s->geometry();
        if (qobject_cast<QLabel *>(s))
            covered = textBox(s, *placeOf(s), s->fontMetrics().horizontalAdvance(shownText(s)));
        above << qMakePair(s, covered);
    }
    return above;
}

QStringList misfits(QWidget &w)
{
    QStringList found;
    const ValueTexts values;
    QList<QStringList> shown;
    const QMap<QWidget *, QList<const QStringList *>> texts = textsOf(w, values, shown);
    // The widest text of a list in a font, worked out once.
    QHash<QString, QPair<QString, int>> widestIn;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        QWidget *widget = it.key();
        std::optional<TextPlace> place = placeOf(widget);
        if (!place)
            continue;
        // What lies outside the parent is not drawn at all, and a widget placed wholly
        // outside it shows nothing.
        if (!widget->geometry().intersects(widget->parentWidget()->rect()))
            continue;
        place->room &= widget->parentWidget()->rect();
        const QFontMetrics fm = widget->fontMetrics();
        QString widest;
        int widestWidth = -1;
        for (const QStringList *list : it.value()) {
            const QString key = widget->font().toString() + QString::number(quintptr(list));
            if (!widestIn.contains(key)) {
                QPair<QString, int> best{QString(), -1};
                for (const QString &text : *list) {
                    const int width = qMax(fm.horizontalAdvance(text), fm.boundingRect(text).width());
                    if (width > best.second)
                        best = {text, width};
                }
                widestIn.insert(key, best);
            }
            const QPair<QString, int> &best = widestIn[key];
            if (best.second > widestWidth) {
                widest = best.first;
                widestWidth = best.second;
            }
        }
        if (auto *b = qobject_cast<QPushButton *>(widget); b && b->menu()) {
            const QString misfit = menuTextMisfit(b, widest);
            if (!misfit.isEmpty())
                found << misfit;
            continue;
        }
        const int need = widestWidth + place->extra;
        const QString where = widget->objectName() + QStringLiteral(" \"") + widest + QLatin1Char('"');
        if (need > place->room.width()) {
            found << QStringLiteral("%1 needs %2 px, has %3").arg(where).arg(need).arg(place->room.width());
            continue;
        }
        const QRect box = textBox(widget, *place, need);
        for (const auto &s : coveringSiblings(widget))
            if (s.second.intersects(box))
                found << QStringLiteral("%1 runs under %2 (%3 px)")
                             .arg(where, s.first->objectName())
                             .arg(s.second.intersected(box).width());
    }
    return found;
}

// Shows the window and switches it to a language through the option menu.
bool showIn(Veltrano &w, int language)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    (language == 0 ? w.chineseEntry : w.englishEntry)->trigger();
    return Language == language;
}

}  // namespace

class TstTextFit : public QObject {
    Q_OBJECT
private slots:
    // The fonts the application sets up before its window.
    void initTestCase() { initFonts(); }
    void everyTextFitsItsWidget_data();
    void everyTextFitsItsWidget();
    void menuButtonsFitWithoutTheFormFont_data();
    void menuButtonsFitWithoutTheFormFont();
    void dialogTextsFit_data();
    void dialogTextsFit();
};

void TstTextFit::everyTextFitsItsWidget_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("online");
    QTest::newRow("Chinese, offline") << 0 << false;
    QTest::newRow("Chinese, online") << 0 << true;
    QTest::newRow("English, offline") << 1 << false;
    QTest::newRow("English, online") << 1 << true;
}

// Every text the window can show, in either language, fits inside its widget and is
// not covered by a widget stacked above it. Phase buttons are measured in both states.
void TstTextFit::everyTextFitsItsWidget()
{
    QFETCH(int, language);
    QFETCH(bool, online);

    WindowFixture f;
    if (online)
        QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QVERIFY(showIn(w, language));

    QStringList found = misfits(w);
    for (int ch = 0; ch < kChannels; ++ch)
        QTest::mouseClick(f.ui().channel[ch].phase, Qt::LeftButton);
    QVERIFY(f.image().chPhase(5) != 0);
    found << misfits(w);
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TstTextFit::menuButtonsFitWithoutTheFormFont_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("formFont");  // false: the form's font is missing and a wider one stands in
    QTest::newRow("Chinese, form font") << 0 << true;
    QTest::newRow("English, form font") << 1 << true;
    QTest::newRow("Chinese, fallback font") << 0 << false;
    QTest::newRow("English, fallback font") << 1 << false;
}

// Every role and filter type name, as the window shows it after a read-back or a channel
// switch, is drawn whole and ends before the menu arrow, in a smaller size if need be;
// also where the form's font is missing and a wider one stands in.
void TstTextFit::menuButtonsFitWithoutTheFormFont()
{
    QFETCH(int, language);
    QFETCH(bool, formFont);

    if (!formFont)
        QFont::removeSubstitutions(QStringLiteral("微软雅黑"));
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QVERIFY(showIn(w, language));

    QStringList found;
    const auto check = [&found](QPushButton *b) {
        const QString misfit = menuTextMisfit(b, b->text());
        if (!misfit.isEmpty())
            found << misfit;
    };
    for (int code = 0; code < kRoleCount; ++code) {
        for (int ch = 0; ch < kChannels; ++ch)
            f.image().setChName(ch, uint8_t(code));
        w.Update_Channel_Name();
        for (int ch = 0; ch < kChannels; ++ch) {
            QCOMPARE(f.ui().channel[ch].role->text(), tr2(roleName(code)));
            check(f.ui().channel[ch].role);
        }
    }
    for (uint8_t type = 0; type < 3; ++type) {
        f.image().setHpfType(2, type);
        f.image().setLpfType(2, type);
        f.image().setLpfOff(2, 0);
        f.image().setLpfSlope(2, type);
        w.BT_CH_Switch(2);
        QCOMPARE(f.ui().BT_HPF_TYPE->text(), tr2(filterTypeName(type)));
        for (QPushButton *b : {f.ui().BT_HPF_TYPE, f.ui().BT_LPF_TYPE, f.ui().BT_HPF_SLOPE, f.ui().BT_LPF_SLOPE})
            check(b);
    }
    initFonts();
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TstTextFit::dialogTextsFit_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("dialog");
    const char *names[] = {"link", "source set", "scenes", "about", "password"};
    for (int language : {0, 1})
        for (int d = 0; d < 5; ++d)
            QTest::addRow("%s, %s", language == 0 ? "Chinese" : "English", names[d]) << language << d;
}

// The dialogs beside the window, opened in either language.
void TstTextFit::dialogTextsFit()
{
    QFETCH(int, language);
    QFETCH(int, dialog);

    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QVERIFY(showIn(w, language));
    const QWidgetList before = QApplication::topLevelWidgets();
    switch (dialog) {
    case 0:
        QTest::mouseClick(f.ui().BT_LINK, Qt::LeftButton);
        break;
    case 1:
        QTest::mouseClick(f.ui().BT_MATRIX, Qt::LeftButton);
        break;
    case 2:
        w.sceneEntry[0]->trigger();
        break;
    case 3:
        w.aboutEntry->trigger();
        break;
    default:
        w.passwordEntry->trigger();
        break;
    }
    QWidget *opened = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible() && !qobject_cast<QMenu *>(top) && !before.contains(top))
            opened = top;
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    const QStringList found = misfits(*opened);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
