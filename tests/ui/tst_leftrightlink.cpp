/*
 * Drives the left-right link through the window. BT_LINK opens a LinkForm whose radio buttons 1
 * and 2 pick the base side and 3, 4 and 5 the mode (filters, EQ, both), and pushButton syncs.
 * Helpers give CH1 and CH2 mirrored roles with settings of their own, build the frames a
 * whole-channel copy sends, and run open-choose-sync in one call. Tests check what a sync copies
 * and sends and whose mode governs later edits. They also cover dissolving a link from BT_LINK,
 * channels with no partner, the dialog's layout and texts, and the radio buttons' immediate
 * effect.
 */
#include <QtTest>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "core/channelsettings.h"
#include "dialogs/linkform.h"
#include "forms/linkformui.h"
#include "ui/eqframes.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Style sheet BT_LINK carries while the current channel is linked; kLinkDark is the unlinked look
// checked after a dissolve.
const QString kLinkLight =
    QStringLiteral("QPushButton#BT_LINK{background-color: rgb(204, 204, 204);color:black;border:1px groove gray;"
                   "border-radius:6px;padding:1px 4px;border-style: outset;}");
const QString kLinkDark =
    QStringLiteral("QPushButton#BT_LINK{background-color: rgb(72, 72, 73);color:white;border:1px groove gray;"
                   "border-radius:6px;padding:1px 4px;border-style: outset;}");

// CH1 front-left woofer, CH2 front-right woofer, each with settings of its own.
void mirrorPair(ParameterImage &img)
{
    // Roles 2 and 6 pair the two channels. Every later setting differs between them, so a copy in
    // either direction is visible: CH1 gains rise by 3 per band from 60 and CH2 gains fall by 1
    // from 150. CH2 band frequencies sit 1 above the defaults, except the last band, which sits 1
    // below.
    img.setChName(0, 2);
    img.setChName(1, 6);
    img.setEqBypass(0, 1);
    img.setEqBypass(1, 0);
    for (int band = 0; band < kBands; ++band) {
        img.setEqGain(0, band, uint16_t(60 + 3 * band));
        img.setEqGain(1, band, uint16_t(150 - band));
        img.setEqQ(0, band, uint8_t(20 + band));
        img.setEqFreq(1, band, uint16_t(kDefaultBandFrequency[band] + (band < kBands - 1 ? 1 : -1)));
    }
    // The comma operator chains four setters per line. CH1 has both filters on (off 0) and CH2 has
    // both off (off 1), each with a different type, slope and frequency.
    img.setHpfFreq(0, 80), img.setHpfType(0, 1), img.setHpfSlope(0, 2), img.setHpfOff(0, 0);
    img.setLpfFreq(0, 3000), img.setLpfType(0, 2), img.setLpfSlope(0, 5), img.setLpfOff(0, 0);
    img.setHpfFreq(1, 150), img.setHpfType(1, 0), img.setHpfSlope(1, 4), img.setHpfOff(1, 1);
    img.setLpfFreq(1, 9000), img.setLpfType(1, 1), img.setLpfSlope(1, 1), img.setLpfOff(1, 1);
}

// The frames LinkForm_ChangeUpdate sends for a channel: every band, then both filters.
QByteArrayList wholeChannel(const ParameterImage &img, int ch)
{
    // Frames are built in sending order: one band frame per band, then the high-pass (true) and
    // low-pass (false) filter frames. Callers pass the image after the sync, so the frames carry
    // the receiver's new values.
    QByteArrayList frames;
    for (int band = 0; band < kBands; ++band)
        frames << bandFrame(ch, band, img.eqFreq(ch, band), img.eqGain(ch, band), img.eqQ(ch, band));
    frames << filterFrame(true, ch, img.hpfType(ch), img.hpfFreq(ch), img.hpfSlope(ch), img.hpfOff(ch));
    frames << filterFrame(false, ch, img.lpfType(ch), img.lpfFreq(ch), img.lpfSlope(ch), img.lpfOff(ch));
    return frames;
}

LinkForm *openLink(WindowFixture &f)
{
    // Clicks the button as a user would and returns whatever dialog the window now holds. Tests
    // expect nullptr after a click that dissolved a link.
    QTest::mouseClick(f.ui().BT_LINK, Qt::LeftButton);
    return f.window->linkDialog();
}

QRadioButton *choice(LinkForm *dialog, int n)
{
    // Finds a radio button by its object name radioButton_n, with n from 1 to 5.
    return dialog->findChild<QRadioButton *>(QStringLiteral("radioButton_%1").arg(n));
}

// Opens the dialog with `current` selected, picks base and mode, and presses SYNC.
void sync(WindowFixture &f, int current, int baseButton, int modeButton)
{
    // The channel switch comes first because the dialog acts on the current channel. The QVERIFYs
    // abort the helper if the dialog did not open, or did not close after SYNC.
    f.window->BT_CH_Switch(uint8_t(current));
    LinkForm *dialog = openLink(f);
    QVERIFY(dialog && dialog->isVisible());
    QTest::mouseClick(choice(dialog, baseButton), Qt::LeftButton);
    QTest::mouseClick(choice(dialog, modeButton), Qt::LeftButton);
    QTest::mouseClick(dialog->form().pushButton, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}
}  // namespace

class TstLeftRightLink : public QObject {
    Q_OBJECT
private slots:
    void syncCopiesAndSendsTheReceiver_data();
    void syncCopiesAndSendsTheReceiver();
    void offlineSyncLinksWithoutSending();
    void editsPropagateUnderTheEditedChannelsMode_data();
    void editsPropagateUnderTheEditedChannelsMode();
    void dissolveFromEitherChannel_data();
    void dissolveFromEitherChannel();
    void dissolveClearsEveryPartner();
    void channelsWithoutPartnerLinkNothing_data();
    void channelsWithoutPartnerLinkNothing();
    void dialogForm_data();
    void dialogForm();
    void radioButtonsTakeEffectAtOnce();
};

void TstLeftRightLink::syncCopiesAndSendsTheReceiver_data()
{
    // Each row names the receiver, says whether its EQ and its filters should match the source's
    // old values, and gives both channels' modes afterwards. Modes 0, 1 and 2 belong to buttons 5,
    // 4 and 3, as radioButtonsTakeEffectAtOnce shows.
    QTest::addColumn<int>("baseButton");   // 1 left, 2 right
    QTest::addColumn<int>("modeButton");   // 3 filters, 4 EQ, 5 both
    QTest::addColumn<int>("partnerMode");  // CH2's LinkMode before the sync
    QTest::addColumn<int>("receiver");
    QTest::addColumn<bool>("eq");
    QTest::addColumn<bool>("filters");
    QTest::addColumn<QList<int>>("modes");  // LinkMode of CH1 and CH2 afterwards

    // CH1 is the base: CH2 takes CH1's settings and CH1's mode, and becomes current.
    QTest::newRow("base left, filters only") << 1 << 3 << 0 << 1 << false << true << QList<int>{2, 2};
    QTest::newRow("base left, EQ and filters") << 1 << 5 << 1 << 1 << true << true << QList<int>{0, 0};
    // CH1 is not a right role: it takes CH2's settings under CH2's own mode and stays current.
    QTest::newRow("base right, partner EQ only") << 2 << 5 << 1 << 0 << true << false << QList<int>{0, 1};
    QTest::newRow("base right, partner filters only") << 2 << 4 << 2 << 0 << false << true << QList<int>{1, 2};
}

void TstLeftRightLink::syncCopiesAndSendsTheReceiver()
{
    QFETCH(int, baseButton);
    QFETCH(int, modeButton);
    QFETCH(int, partnerMode);
    QFETCH(int, receiver);
    QFETCH(bool, eq);
    QFETCH(bool, filters);
    QFETCH(QList<int>, modes);

    WindowFixture f;
    mirrorPair(f.device.image());
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // CH2's mode is written before the dialog opens, so the rows can tell which channel's mode
    // governs the copy. source is the other index of the pair: receiver 1 gives source 0.
    w.links().LinkMode[1] = uint8_t(partnerMode);
    const ParameterImage before = f.image();
    const int source = 1 - receiver;

    sync(f, 0, baseButton, modeButton);

    const ParameterImage &img = f.image();
    // For each part, the receiver must equal the source's old values if that part was copied and
    // its own old values otherwise. The source itself must be unchanged.
    QVERIFY(sameEq(img, receiver, before, eq ? source : receiver));
    QVERIFY(sameFilters(img, receiver, before, filters ? source : receiver));
    QVERIFY(sameEq(img, source, before, source) && sameFilters(img, source, before, source));
    QCOMPARE((QList<int>{w.links().LinkMode[0], w.links().LinkMode[1]}), modes);
    QVERIFY(w.links().LinkMatrix[0][1] && w.links().LinkMatrix[1][0]);
    QVERIFY(w.links().LinkActive);
    // The receiver becomes current with band 0 selected, and the panel shows its high-pass
    // frequency and band 7 gain, which proves the view was redrawn from it.
    QCOMPARE(int(w.selection().currentChannel), receiver);
    QCOMPARE(int(w.selection().currentBand), 0);
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkLight);
    QCOMPARE(f.ui().Edit_HPF_Freq->text(), QString::number(img.hpfFreq(receiver)));
    QCOMPARE(f.ui().band[7].gainSlider->value(), int(img.eqGain(receiver, 7)));

    // The 33 frames of the receiver; an equaliser copy also changed its bypass, which follows.
    QByteArrayList expected = wholeChannel(img, receiver);
    // The extra frame is appended after the whole-channel frames only when EQ was copied. Its last
    // two bytes are the receiver index and its bypass value after the sync.
    if (eq)
        expected << (QByteArray("\x05\x0b", 2) + char(receiver) + char(img.eqBypass(receiver)));
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
}

void TstLeftRightLink::offlineSyncLinksWithoutSending()
{
    WindowFixture f;
    // The pair is set on the window's own image, not on the device, because this test never goes
    // online.
    mirrorPair(f.image());
    const ParameterImage before = f.image();
    sync(f, 0, 1, 5);
    // Offline, the same sync still copies CH1 into CH2, links them and makes CH2 current, but
    // sends no frame.
    QVERIFY(sameEq(f.image(), 1, before, 0) && sameFilters(f.image(), 1, before, 0));
    QVERIFY(f.window->links().LinkMatrix[0][1]);
    QCOMPARE(int(f.window->selection().currentChannel), 1);
    QVERIFY(f.sent().isEmpty());
}

void TstLeftRightLink::editsPropagateUnderTheEditedChannelsMode_data()
{
    QTest::addColumn<int>("modeButton");
    QTest::addColumn<int>("edited");
    // copies says whether a gain edit repeats on the partner. In modes both and EQ only it does,
    // from either side; in filters only it does not.
    QTest::addColumn<bool>("copies");
    QTest::newRow("both, CH1 edited") << 5 << 0 << true;
    QTest::newRow("both, CH2 edited") << 5 << 1 << true;
    QTest::newRow("EQ only, CH1 edited") << 4 << 0 << true;
    QTest::newRow("filters only, CH1 edited") << 3 << 0 << false;
    QTest::newRow("filters only, CH2 edited") << 3 << 1 << false;
}

void TstLeftRightLink::editsPropagateUnderTheEditedChannelsMode()
{
    QFETCH(int, modeButton);
    QFETCH(int, edited);
    QFETCH(bool, copies);

    WindowFixture f;
    mirrorPair(f.device.image());
    QVERIFY(f.goOnline());
    sync(f, 0, 1, modeButton);
    // After linking, the test switches to the edited channel and clears the sent log, so only
    // frames caused by the edit are counted.
    f.window->BT_CH_Switch(uint8_t(edited));
    f.clearSent();
    const int partner = 1 - edited;
    const uint16_t partnerGain = f.image().eqGain(partner, 4);

    // Moving the slider drives the same gain path a user drag would.
    f.ui().band[4].gainSlider->setValue(200);

    const ParameterImage &img = f.image();
    QCOMPARE(int(img.eqGain(partner, 4)), copies ? 200 : int(partnerGain));
    QByteArrayList expected;
    // When the edit is copied, the partner's frame comes first and then the edited channel's. Each
    // frame keeps that channel's own frequency and Q.
    if (copies)
        expected << bandFrame(partner, 4, img.eqFreq(partner, 4), 200, img.eqQ(partner, 4));
    expected << bandFrame(edited, 4, img.eqFreq(edited, 4), 200, img.eqQ(edited, 4));
    QCOMPARE(f.sent(), expected);
    QVERIFY(f.imagesAgree());
    QCOMPARE(int(f.window->selection().currentChannel), edited);  // the partner is not shown
}

void TstLeftRightLink::dissolveFromEitherChannel_data()
{
    QTest::addColumn<int>("from");
    QTest::newRow("from CH1") << 0;
    QTest::newRow("from CH2") << 1;
}

void TstLeftRightLink::dissolveFromEitherChannel()
{
    // Pressing BT_LINK on either linked channel must dissolve the link in both directions instead
    // of opening a dialog. It must change nothing in the image and send nothing.
    QFETCH(int, from);
    WindowFixture f;
    mirrorPair(f.device.image());
    QVERIFY(f.goOnline());
    sync(f, 0, 1, 5);
    Veltrano &w = *f.window;
    w.BT_CH_Switch(uint8_t(from));
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkLight);
    f.clearSent();
    const ParameterImage before = f.image();

    QTest::mouseClick(f.ui().BT_LINK, Qt::LeftButton);
    QCOMPARE(w.linkDialog(), nullptr);
    QVERIFY(!w.links().LinkMatrix[0][1] && !w.links().LinkMatrix[1][0]);
    QVERIFY(!w.links().LinkActive);
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkDark);
    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());

    // The other channel shows the dark style too, and an edit there sends exactly one frame, so
    // nothing is repeated any more.
    w.BT_CH_Switch(uint8_t(1 - from));
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkDark);
    f.ui().band[2].gainSlider->setValue(30);  // no longer repeated on the other channel
    QCOMPARE(f.sent().size(), 1);

    QVERIFY(openLink(f));  // unlinked again: the button offers a new link
}

// Two channels hold the right-hand role: one sync links both to CH1, and one press
// of the link button with CH1 current dissolves both links.
void TstLeftRightLink::dissolveClearsEveryPartner()
{
    WindowFixture f;
    mirrorPair(f.device.image());
    // Giving channel index 2 role 6 as well makes a second right-hand channel.
    f.device.image().setChName(2, 6);
    QVERIFY(f.goOnline());
    sync(f, 0, 1, 5);
    Veltrano &w = *f.window;
    QVERIFY(w.links().LinkMatrix[0][1] && w.links().LinkMatrix[0][2]);
    w.BT_CH_Switch(0);
    QTest::mouseClick(f.ui().BT_LINK, Qt::LeftButton);
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkDark);
    for (int ch = 0; ch < kChannels; ++ch)
        QVERIFY2(!w.links().isLinked(ch), qPrintable(QStringLiteral("CH%1").arg(ch + 1)));

    f.clearSent();
    f.ui().band[2].gainSlider->setValue(30);  // reaches CH1 only
    QCOMPARE(f.sent(), QByteArrayList{bandFrame(0, 2, f.image().eqFreq(0, 2), 30, f.image().eqQ(0, 2))});
    QVERIFY(f.imagesAgree());
    // Switching away and back redraws the button from the link state, which must still be
    // unlinked.
    w.BT_CH_Switch(1);
    w.BT_CH_Switch(0);
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkDark);
}

void TstLeftRightLink::channelsWithoutPartnerLinkNothing_data()
{
    QTest::addColumn<int>("current");
    // Each row gives the current channel a role and gives the other of CH1 and CH2 role 20, the
    // role of the row named off, so no pairing role is present.
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("baseButton");
    QTest::newRow("centre") << 4 << 16 << 1;
    QTest::newRow("single subwoofer") << 5 << 19 << 2;
    QTest::newRow("off") << 3 << 20 << 1;
    QTest::newRow("front full range, nobody front right") << 0 << 3 << 1;
    QTest::newRow("front right full range, nobody front left, base right") << 1 << 7 << 2;
}

void TstLeftRightLink::channelsWithoutPartnerLinkNothing()
{
    QFETCH(int, current);
    QFETCH(int, role);
    QFETCH(int, baseButton);
    WindowFixture f;
    f.device.image().setChName(current, uint8_t(role));
    f.device.image().setChName(current == 0 ? 1 : 0, 20);
    QVERIFY(f.goOnline());
    // SYNC must link nothing, keep the current channel and the image, send nothing and leave
    // linkDialog() returning nullptr.
    const ParameterImage before = f.image();

    sync(f, current, baseButton, 5);

    Veltrano &w = *f.window;
    for (int ch = 0; ch < kChannels; ++ch)
        QVERIFY(!w.links().isLinked(ch));
    QCOMPARE(int(w.selection().currentChannel), current);
    QCOMPARE(f.ui().BT_LINK->styleSheet(), kLinkDark);
    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(w.linkDialog(), nullptr);
}

void TstLeftRightLink::dialogForm_data()
{
    QTest::addColumn<int>("language");
    // One set of texts per Language value, in the order of the widgets list in dialogForm.
    QTest::addColumn<QStringList>("texts");  // lineEdit, lineEdit_2, lineEdit_3, radio 1..5, pushButton
    QTest::newRow("Chinese") << 0 << QStringList{"参数联调同步",   "联调基准",         "联调参数",
                                                 "以左通道为基准", "以右通道为基准",   "滤波器联调",
                                                 "均衡联调",       "滤波器和均衡联调", "立即同步"};
    QTest::newRow("English") << 1
                             << QStringList{"Parameter joint Set",
                                            "Joint Based",
                                            "Joint Parameter",
                                            "Based on the left channel",
                                            "Based on the right channel",
                                            "Joint Filter",
                                            "Joint EQ",
                                            "Joint EQ and Filter",
                                            "SYNC"};
}

void TstLeftRightLink::dialogForm()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    WindowFixture f;
    // Language is set only while the first dialog is built and reset to 0 after the second click,
    // so the texts checked are the ones fixed when the dialog was created.
    Language = language;
    QPointer<LinkForm> first = openLink(f);
    QVERIFY(first);
    // The first dialog's choices are changed but the dialog stays open. A second click while the
    // channel is unlinked must still create a new dialog, and it must start with radio 1 and radio
    // 5 ticked.
    QTest::mouseClick(choice(first, 2), Qt::LeftButton);
    QTest::mouseClick(choice(first, 3), Qt::LeftButton);
    // Each press with the channel unlinked makes a new dialog with the defaults ticked.
    LinkForm *dialog = openLink(f);
    Language = 0;
    QVERIFY(dialog && dialog != first);
    QVERIFY(first->isVisible());

    const Ui::LinkForm &ui = dialog->form();
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->size(), QSize(534, 227));
    // The window title is the same in both language rows.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("左右联调"));
    QCOMPARE(dialog->styleSheet(), QStringLiteral("background-color: rgb(67, 67, 68);\nborder : 2px solid gray;"));
    const QList<QWidget *> widgets = {ui.lineEdit,      ui.lineEdit_2,    ui.lineEdit_3,
                                      ui.radioButton_1, ui.radioButton_2, ui.radioButton_3,
                                      ui.radioButton_4, ui.radioButton_5, ui.pushButton};
    const QList<QRect> geometry = {{190, 12, 165, 20}, {63, 44, 113, 20}, {354, 44, 143, 20},
                                   {10, 10, 241, 24},  {10, 64, 239, 24}, {10, 10, 205, 24},
                                   {10, 38, 209, 24},  {10, 68, 207, 24}, {218, 190, 75, 23}};
    // Texts and geometries are compared index by index, so the widgets, geometry and texts lists
    // must stay in the same order.
    for (int i = 0; i < widgets.size(); ++i) {
        QCOMPARE(widgets[i]->property("text").toString(), texts[i]);
        QCOMPARE(widgets[i]->geometry(), geometry[i]);
    }
    for (QRadioButton *r : {ui.radioButton_1, ui.radioButton_2})
        QCOMPARE(r->parentWidget(), ui.groupBox);
    for (QRadioButton *r : {ui.radioButton_3, ui.radioButton_4, ui.radioButton_5})
        QCOMPARE(r->parentWidget(), ui.groupBox_2);
    QCOMPARE(ui.groupBox->geometry(), QRect(6, 72, 265, 100));
    QCOMPARE(ui.groupBox_2->geometry(), QRect(302, 72, 223, 100));
    QCOMPARE(ui.BT_CLOSE->geometry(), QRect(502, 5, 27, 27));
    QVERIFY(ui.radioButton_1->isChecked() && ui.radioButton_5->isChecked());
    QVERIFY(!ui.radioButton_2->isChecked() && !ui.radioButton_3->isChecked() && !ui.radioButton_4->isChecked());

    // Closing through BT_CLOSE hides the dialog and leaves CH1 unlinked, because SYNC was never
    // pressed.
    QTest::mouseClick(ui.BT_CLOSE, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!f.window->links().isLinked(0));
}

void TstLeftRightLink::radioButtonsTakeEffectAtOnce()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    // On channel index 3, each click writes LinkBase or that channel's LinkMode at once, without
    // SYNC. Button 1 gives base 0 and button 2 base 1; buttons 5, 4 and 3 give modes 0, 1 and 2.
    // The other channels keep mode 0, and closing links nothing and sends nothing.
    w.BT_CH_Switch(3);
    LinkForm *dialog = openLink(f);
    const struct {
        int button;
        int base;
        int mode;
    } steps[] = {{2, 1, 0}, {4, 1, 1}, {3, 1, 2}, {1, 0, 2}, {5, 0, 0}};
    for (const auto &step : steps) {
        QTest::mouseClick(choice(dialog, step.button), Qt::LeftButton);
        QCOMPARE(int(w.links().LinkBase), step.base);
        QCOMPARE(int(w.links().LinkMode[3]), step.mode);
    }
    for (int ch : {0, 1, 2, 4, 5})
        QCOMPARE(int(w.links().LinkMode[ch]), 0);
    QTest::mouseClick(dialog->form().BT_CLOSE, Qt::LeftButton);
    QVERIFY(!w.links().LinkActive);
    QVERIFY(f.sent().isEmpty());
}

QTEST_MAIN(TstLeftRightLink)
#include "tst_leftrightlink.moc"
