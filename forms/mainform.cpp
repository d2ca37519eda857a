/*
 * Builds the main window's widgets in code. setupUi names, sizes and styles the window, then fills
 * it in a fixed order: highlight frame and grid lines, captions and curve check boxes, the
 * equaliser band columns, the channel strips, the right-hand panel and, last, the password
 * overlay. Most widgets come from constant tables whose member pointers name the MainForm field
 * each widget lands in. Small make helpers set text, font, focus and a style sheet. Creation order
 * is stacking order, since a later sibling is drawn above an earlier one. Object names matter
 * because the style sheets select widgets by "#name".
 */
#include "forms/mainform.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "forms/placement.h"
#include "forms/resources.h"
#include "forms/styles.h"

namespace korv {

namespace {

using form::numbered;
using form::place;

// The type part of the "QPushButton#name" selectors that the button style sheets are built from.
const QString kPushButton = QStringLiteral("QPushButton");

// The "#Veltrano" selector matches only the widget with that object name, set in setupUi, so
// children do not take the window's border.
const char kWindowStyle[] =
    "#Veltrano\n{\nbackground-color: rgb(57, 57, 57);\n\tborder: 4px solid rgb(150, 150, 150);\n}";

// Grid and separator lines are full progress bars: their grey border is the line.
const char kLineStyle[] = "QProgressBar {\n    border: 2px solid grey;\n    border-radius: 5px;\n"
                          "background-color: rgb(217, 217, 217);\n}\nQProgressBar::chunk {\n"
                          "    background-color:rgb(136,136,136);\n    width: 20px;\n}";

// The band LEDs: white, rounded and raised by the outset border.
const char kLedFormStyle[] = "border-radius:6px;padding:1px 5px;border-style: outset;\n\tbackground-color:white;";

const QString kBlack = QStringLiteral("rgb(0, 0, 0)");
const QString kTransparent = QStringLiteral("transparent");
const QString kEqHandle = QStringLiteral("grey");
const QString kVolumeHandle = QStringLiteral("rgb(90, 90, 90)");

// family nullptr keeps the default family; pointSize 0 keeps the window's font altogether.
struct FontSpec {
    const char *family;
    int pointSize;
};
// Passed where a widget should keep the font it inherits from the window.
constexpr FontSpec kKeepFont{nullptr, 0};
constexpr FontSpec yahei(int pointSize)
{
    return {"微软雅黑", pointSize};
}
constexpr FontSpec arial(int pointSize)
{
    return {"Arial", pointSize};
}
constexpr FontSpec plain(int pointSize)
{
    return {nullptr, pointSize};
}

// Without a family the font starts as a default QFont. Either way only the point size is changed
// from there, and setFont replaces whatever font the widget inherited; yahei(12), for example,
// gives that family at 12 points.
void applyFont(QWidget *w, FontSpec wanted)
{
    if (wanted.pointSize == 0)
        return;
    QFont font;
    if (wanted.family)
        font = QFont(QString::fromUtf8(wanted.family));
    font.setPointSize(wanted.pointSize);
    w->setFont(font);
}

// Texts are read as UTF-8 because the tables hold them as Chinese string literals.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const char *text, FontSpec font,
                  const QString &sheet)
{
    auto *w = place<QLabel>(parent, name, geometry);
    w->setText(QString::fromUtf8(text));
    applyFont(w, font);
    w->setStyleSheet(sheet);
    return w;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QRect &geometry, const QString &text, FontSpec font,
                        const QString &sheet)
{
    auto *w = place<QPushButton>(parent, name, geometry);
    w->setText(text);
    applyFont(w, font);
    // Buttons never take focus, so a click leaves the keyboard in the edit that had it; setupPanel
    // gives BT_Unit focus back.
    w->setFocusPolicy(Qt::NoFocus);
    w->setStyleSheet(sheet);
    return w;
}

QLineEdit *makeEdit(QWidget *parent, const QString &name, const QRect &geometry, const QString &text, FontSpec font,
                    const QString &sheet, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *w = place<QLineEdit>(parent, name, geometry);
    w->setText(text);
    applyFont(w, font);
    w->setAlignment(alignment);
    w->setStyleSheet(sheet);
    return w;
}

// Value fields whose border cannot be seen on their background: the text may use the
// field's inner margin up to the border on either side, so the widest value fits without
// scrolling with either Qt's font metrics.
void useBorderForText(QLineEdit *field)
{
    field->setTextMargins(-2, 0, -2, 0);
}

// Read-only captions are edits without border: the scale texts and the band numbers.
QLineEdit *makeCaption(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    // Arial 8 with the caption style for its name, read-only so the text can be neither typed into
    // nor changed.
    auto *w = makeEdit(parent, name, geometry, text, arial(8), style::captionEditStyle(name));
    w->setReadOnly(true);
    return w;
}

QSlider *makeSlider(QWidget *parent, const QString &name, const QRect &geometry, int maximum, int value,
                    const QString &handle)
{
    // A vertical QSlider puts its maximum at the top. The band gain sliders (0 to 240, starting at
    // 120) therefore start in the middle, and the volume sliders (0 to 600, starting at 0) at the
    // bottom.
    auto *w = place<QSlider>(parent, name, geometry);
    w->setOrientation(Qt::Vertical);
    w->setRange(0, maximum);
    w->setSingleStep(1);
    w->setValue(value);
    w->setFocusPolicy(Qt::NoFocus);
    w->setStyleSheet(style::sliderStyle(name, handle));
    return w;
}

QProgressBar *makeLine(QWidget *parent, const QString &name, const QRect &geometry, int value)
{
    auto *w = place<QProgressBar>(parent, name, geometry);
    w->setRange(0, 100);
    // A value of 100 in 0 to 100 fills the bar, so chunk and border together draw a solid line;
    // the text is hidden so that no percentage shows.
    w->setValue(value);
    w->setTextVisible(false);
    w->setStyleSheet(QString::fromLatin1(kLineStyle));
    return w;
}

struct LineRow {
    const char *name;
    QRect geometry;
};

// Horizontal lines are 2 pixels high and vertical ones 2 pixels wide; the numbers in the names are
// object names only and do not follow the order of the rows.
const LineRow kGridLines[] = {
    // full-width separators and the right edge of curve and equaliser
    {"progressBar", {4, 50, 1255, 2}},
    {"progressBar_2", {6, 272, 1251, 2}},
    {"progressBar_3", {4, 468, 1253, 2}},
    {"progressBar_4", {1096, 50, 2, 420}},
    // between the channel strips
    {"progressBar_5", {184, 470, 2, 212}},
    {"progressBar_6", {364, 468, 2, 212}},
    {"progressBar_7", {544, 470, 2, 212}},
    {"progressBar_8", {724, 470, 2, 212}},
    {"progressBar_9", {904, 468, 2, 212}},
    {"progressBar_10", {1096, 470, 2, 212}},
    // left edge of the curve
    {"progressBar_18", {36, 52, 2, 220}},
    // every 5 dB from +15 down to -20 dB; y 142 is 0 dB
    {"progressBar_31", {36, 74, 1060, 2}},
    {"progressBar_28", {36, 98, 1060, 2}},
    {"progressBar_30", {36, 120, 1060, 2}},
    {"progressBar_20", {38, 142, 1060, 2}},
    {"progressBar_32", {36, 166, 1060, 2}},
    {"progressBar_29", {38, 190, 1060, 2}},
    {"progressBar_33", {36, 214, 1060, 2}},
    {"progressBar_19", {38, 238, 1060, 2}},
    // 50, 100, 500, 1000, 2000, 5000 and 10000 Hz
    {"progressBar_21", {174, 50, 2, 190}},
    {"progressBar_22", {282, 50, 2, 190}},
    {"progressBar_23", {528, 50, 2, 190}},
    {"progressBar_24", {630, 50, 2, 190}},
    {"progressBar_25", {738, 50, 2, 190}},
    {"progressBar_26", {876, 50, 2, 190}},
    {"progressBar_27", {980, 50, 2, 190}},
    {"progressBar_16", {1258, 340, 160, 2}},
};

struct LabelRow {
    // Pointer to the MainForm field that receives the label; setupCaptions assigns through it with
    // this->*member.
    QLabel *MainForm::*member;
    const char *name;
    QRect geometry;
    const char *text;
    FontSpec font;
};

const LabelRow kLabels[] = {
    {&MainForm::label_2, "label_2", {184, 16, 121, 25}, "Korvelonia", yahei(12)},
    {&MainForm::label_9, "label_9", {6, 280, 30, 16}, "频率", yahei(8)},
    {&MainForm::label_10, "label_10", {6, 298, 30, 16}, "Q 值", yahei(8)},
    {&MainForm::label_11, "label_11", {6, 318, 30, 16}, "增益", yahei(8)},
    {&MainForm::label, "label", {1160, 56, 95, 16}, "高通滤波器", yahei(10)},
    {&MainForm::label_3, "label_3", {1106, 80, 37, 16}, "类型", yahei(9)},
    {&MainForm::label_4, "label_4", {1106, 106, 37, 16}, "频率", yahei(9)},
    {&MainForm::label_5, "label_5", {1106, 132, 37, 16}, "斜率", yahei(9)},
    {&MainForm::label_12, "label_12", {1160, 166, 95, 16}, "低通滤波器", yahei(10)},
    {&MainForm::label_7, "label_7", {1106, 192, 37, 16}, "类型", yahei(9)},
    {&MainForm::label_6, "label_6", {1106, 218, 37, 16}, "频率", yahei(9)},
    {&MainForm::label_8, "label_8", {1106, 244, 37, 16}, "斜率", yahei(9)},
    {&MainForm::label_13, "label_13", {1110, 442, 65, 27}, "延时单位", arial(10)},
    {&MainForm::label_16, "label_16", {1126, 476, 95, 16}, "      总音量", yahei(10)},
};

// The first three entries are the curve's dB captions at its left edge. The next nine are its
// frequency captions from 20 Hz to 20 kHz along y 238, and the last three are the equaliser
// sliders' dB captions. setupCaptions names them by index from 1.
const struct {
    const char *text;
    QRect geometry;
} kScale[15] = {
    {"+20", {2, 48, 31, 18}},   {"0", {2, 138, 31, 18}},     {"-20", {2, 228, 31, 18}},   {"20", {32, 238, 31, 18}},
    {"50", {162, 238, 31, 18}}, {"100", {266, 238, 31, 18}}, {"500", {516, 238, 31, 18}}, {"1000", {618, 238, 31, 18}},
    {"2k", {724, 238, 31, 18}}, {"5k", {862, 238, 31, 18}},  {"10k", {964, 238, 31, 18}}, {"20k", {1066, 238, 31, 18}},
    {"+20", {6, 336, 31, 18}},  {"0", {6, 380, 31, 18}},     {"-20", {6, 424, 31, 18}},
};

// Boxes are 75 pixels wide but about 70 apart, so each overlaps the next.
constexpr int kCurveCheckX[MainForm::kChannels] = {42, 114, 182, 256, 324, 392};
// One colour per channel, handed to the check box style.
const QColor kCurveCheckColor[MainForm::kChannels] = {
    {255, 0, 0}, {255, 246, 0}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 180, 0},
};

// Left edges of the band gain sliders, one per band, each 18 pixels wide.
constexpr int kBandSliderX[MainForm::kBands] = {42,  78,  112, 144, 180, 217, 250, 284,  317, 350, 383,
                                                417, 450, 484, 518, 552, 586, 620, 655,  688, 722, 756,
                                                790, 825, 858, 892, 927, 962, 996, 1029, 1064};
// Each LED sits 1 or 2 pixels right of its slider's x, roughly centred over it, since it is 15
// wide against 18.
constexpr int kBandLedX[MainForm::kBands] = {44,  79,  113, 145, 182, 219, 251, 285,  319, 352, 385,
                                             419, 452, 486, 520, 554, 588, 622, 656,  690, 724, 758,
                                             792, 828, 860, 894, 928, 964, 998, 1031, 1066};
// Provisional spots of the band numbers; the window places them over their markers.
constexpr int kBandLabelX[MainForm::kBands] = {74,  98,  126, 152, 178, 204, 228, 252, 274, 296, 324,
                                               350, 376, 396, 418, 444, 468, 494, 516, 540, 576, 598,
                                               622, 646, 670, 692, 716, 738, 760, 786, 814};
// Y positions of the band numbers, paired index by index with kBandLabelX.
constexpr int kBandLabelY[MainForm::kBands] = {186, 186, 186, 186, 186, 186, 184, 186, 184, 186, 186,
                                               186, 188, 186, 188, 190, 190, 190, 190, 190, 188, 188,
                                               188, 190, 188, 188, 190, 188, 188, 190, 192};

// Per-strip x positions: select button, role button, volume field, volume slider, the
// phase/mute/sync column and the delay field; index c is channel c + 1.
constexpr int kSelectX[MainForm::kChannels] = {64, 245, 426, 609, 786, 970};
constexpr int kRoleX[MainForm::kChannels] = {40, 217, 399, 583, 759, 944};
constexpr int kVolumeX[MainForm::kChannels] = {42, 218, 400, 584, 762, 946};
constexpr int kVolumeSliderX[MainForm::kChannels] = {46, 222, 404, 590, 768, 952};
constexpr int kStripButtonX[MainForm::kChannels] = {116, 299, 476, 658, 840, 1018};
constexpr int kDelayX[MainForm::kChannels] = {116, 299, 476, 658, 840, 1020};
// Starting role texts of the strips, from front left full range to the single subwoofer.
const char *const kRoleText[MainForm::kChannels] = {"前左全频", "前右全频", "后左全频", "后右全频", "中置", "单超低"};

// Chooses how buttonSheet styles a table button.
enum class Look { Ordinary, NoMenuArrow, Strip, Menu };

struct ButtonRow {
    QPushButton *MainForm::*member;
    const char *name;
    QRect geometry;
    const char *text;
    FontSpec font;
    Look look;
};

const ButtonRow kButtons[] = {
    {&MainForm::BT_SENCE, "BT_SENCE", {308, 18, 81, 22}, "  场景", yahei(11), Look::NoMenuArrow},
    {&MainForm::BT_OPTION, "BT_OPTION", {404, 18, 81, 22}, "  选项", yahei(11), Look::NoMenuArrow},
    {&MainForm::BT_CONNECT, "BT_CONNECT", {502, 18, 81, 22}, "已断开", yahei(11), Look::Ordinary},
    {&MainForm::BT_HPF_TYPE, "BT_HPF_TYPE", {1150, 80, 100, 17}, "巴特沃斯", yahei(10), Look::Menu},
    {&MainForm::BT_HPF_SLOPE, "BT_HPF_SLOPE", {1150, 134, 100, 17}, "关闭", yahei(10), Look::Menu},
    {&MainForm::BT_LPF_TYPE, "BT_LPF_TYPE", {1150, 190, 100, 17}, "巴特沃斯", yahei(10), Look::Menu},
    {&MainForm::BT_LPF_SLOPE, "BT_LPF_SLOPE", {1150, 244, 100, 17}, "关闭", yahei(10), Look::Menu},
    {&MainForm::BT_PEQ, "BT_PEQ", {1100, 280, 71, 24}, "参量均衡", kKeepFont, Look::Ordinary},
    {&MainForm::BT_GEQ, "BT_GEQ", {1178, 280, 71, 24}, "图示均衡", kKeepFont, Look::Ordinary},
    {&MainForm::BT_EQ_BYPASS, "BT_EQ_BYPASS", {1100, 330, 71, 24}, "直通均衡", kKeepFont, Look::Ordinary},
    {&MainForm::BT_EQ_RESET, "BT_EQ_RESET", {1178, 330, 71, 24}, "重置均衡", kKeepFont, Look::Ordinary},
    {&MainForm::BT_MATRIX, "BT_MATRIX", {1100, 380, 71, 24}, "音源设置", kKeepFont, Look::Ordinary},
    {&MainForm::BT_LINK, "BT_LINK", {1178, 380, 71, 24}, "左右联调", kKeepFont, Look::Ordinary},
    {&MainForm::BT_Unit, "BT_Unit", {1184, 444, 71, 19}, "cm", yahei(11), Look::Menu},
    {&MainForm::BT_MainMute, "BT_MainMute", {1188, 648, 52, 24}, "总静音", yahei(10), Look::Ordinary},
    {&MainForm::BT_INPUT_HI, "BT_INPUT_HI", {1088, 540, 71, 24}, "高电平", yahei(10), Look::Strip},
    {&MainForm::BT_INPUT_LOW, "BT_INPUT_LOW", {866, 120, 71, 24}, "低电平", yahei(10), Look::Ordinary},
    {&MainForm::BT_INPUT_BT, "BT_INPUT_BT", {954, 146, 71, 24}, "蓝牙", yahei(10), Look::Ordinary},
    {&MainForm::BT_INPUT_COAX, "BT_INPUT_COAX", {1090, 606, 71, 24}, "同轴", yahei(10), Look::Ordinary},
    {&MainForm::BT_INPUT_OPT, "BT_INPUT_OPT", {1274, 382, 71, 24}, "光纤", yahei(10), Look::Ordinary},
};

// Ordinary buttons get the shared button style. NoMenuArrow adds a rule that hides the arrow Qt
// draws on a button with a menu, e.g. "QPushButton#BT_SENCE::menu-indicator{image:none;}". Strip
// uses the strip grey with white text, and Menu uses the menu-button style.
QString buttonSheet(const QString &name, Look look)
{
    switch (look) {
    case Look::Ordinary:
        return style::buttonStyle(kPushButton, name, false);
    case Look::NoMenuArrow:
        return style::buttonStyle(kPushButton, name, false) + kPushButton + QLatin1Char('#') + name +
               QStringLiteral("::menu-indicator{image:none;}");
    case Look::Strip:
        return style::filledButtonStyle(kPushButton, name, QStringLiteral("rgb(57, 57, 57)"), QStringLiteral("white"));
    case Look::Menu:
        return style::menuButtonStyle(name);
    }
    // Reached only for a value outside the four looks; an empty sheet leaves the button unstyled.
    return QString();
}

struct ImageButtonRow {
    QPushButton *MainForm::*member;
    const char *name;
    QRect geometry;
    const char *image;
    const char *activeImage;  // hover and pressed; nullptr: the same image throughout
    bool autoRepeat;
};

// The four frequency arrows are 7 by 6 pixels, up above down with 1 pixel between them, and they
// repeat while held.
const ImageButtonRow kImageButtons[] = {
    {&MainForm::BT_MIN, "BT_MIN", {1190, 12, 27, 27}, ":/PNG/MainMin.png", nullptr, false},
    {&MainForm::BT_CLOSE, "BT_CLOSE", {1220, 12, 27, 27}, ":/PNG/MainClose.png", nullptr, false},
    {&MainForm::BT_HPF_FREQ_UP,
     "BT_HPF_FREQ_UP",
     {1276, 108, 7, 6},
     ":/PNG/UpdownUpNor.png",
     ":/PNG/UpdownUpOn.png",
     true},
    {&MainForm::BT_HPF_FREQ_DOWN,
     "BT_HPF_FREQ_DOWN",
     {1276, 115, 7, 6},
     ":/PNG/UpdownDnNor.png",
     ":/PNG/UpdownDnOn.png",
     true},
    {&MainForm::BT_LPF_FREQ_UP,
     "BT_LPF_FREQ_UP",
     {1276, 210, 7, 6},
     ":/PNG/UpdownUpNor.png",
     ":/PNG/UpdownUpOn.png",
     true},
    {&MainForm::BT_LPF_FREQ_DOWN,
     "BT_LPF_FREQ_DOWN",
     {1276, 217, 7, 6},
     ":/PNG/UpdownDnNor.png",
     ":/PNG/UpdownDnOn.png",
     true},
};

struct EditRow {
    QLineEdit *MainForm::*member;
    const char *name;
    QRect geometry;
    const char *text;
    FontSpec font;
};

// Starting texts: high-pass at 20 Hz, low-pass at 20000 Hz, total volume 0.0 dB.
const EditRow kEdits[] = {
    {&MainForm::Edit_HPF_Freq, "Edit_HPF_Freq", {1150, 106, 100, 16}, "20", yahei(10)},
    {&MainForm::Edit_LPF_Freq, "Edit_LPF_Freq", {1150, 216, 100, 16}, "20000", yahei(10)},
    {&MainForm::Edit_Total, "Edit_Total", {1140, 514, 57, 19}, "0.0dB", kKeepFont},
};

}  // namespace

void MainForm::setupUi(QWidget *window)
{
    // Called before any widget is made, ahead of the style sheets that name ":/PNG/" images.
    initResources();
    // The object name that the "#Veltrano" selector of kWindowStyle matches.
    window->setObjectName(QStringLiteral("Veltrano"));
    window->setFixedSize(kWidth, kHeight);
    window->setStyleSheet(QString::fromLatin1(kWindowStyle));

    // The order below is the stacking order: the frame first, behind everything, and the password
    // overlay last, over everything created before it.
    setupFrameAndLines(window);
    setupCaptions(window);
    setupBands(window);
    setupChannels(window);
    setupPanel(window);
    setupPasswordOverlay(window);
}

void MainForm::setupFrameAndLines(QWidget *window)
{
    // Created first so that it stays behind the strip it highlights.
    CH_Frame = place<QFrame>(window, QStringLiteral("CH_Frame"), {905, 469, 192, 213});
    CH_Frame->setFrameShape(QFrame::Panel);
    CH_Frame->setFrameShadow(QFrame::Plain);
    CH_Frame->setStyleSheet(
        QStringLiteral("QFrame#CH_Frame{background-color: rgb(78, 78, 80);border:1px solid rgb(150, 150, 150);}"));

    // Emptied first so that the vector holds only the lines made by this call.
    gridLines.clear();
    for (const LineRow &row : kGridLines)
        gridLines.push_back(makeLine(window, QString::fromLatin1(row.name), row.geometry, 100));

    // Filled to 24 of 100, unlike the grid lines, so its chunk shows as part of the bar.
    TickBar = makeLine(window, QStringLiteral("TickBar"), {740, 34, 355, 10}, 24);
}

void MainForm::setupCaptions(QWidget *window)
{
    // The logo: a label with no text and the image as its background.
    label_14 = makeLabel(window, QStringLiteral("label_14"), {8, 12, 156, 28}, "", kKeepFont,
                         QStringLiteral("QLabel#label_14{background-image: url(:/PNG/UI_LOGO.png);}"));
    for (const LabelRow &row : kLabels) {
        const QString name = QString::fromLatin1(row.name);
        // Stores the new label in the field that the row's member pointer names.
        this->*row.member = makeLabel(window, name, row.geometry, row.text, row.font, style::labelStyle(name));
    }
    label_15 = makeLabel(window, QStringLiteral("label_15"), {524, 72, 205, 75}, "    直通", yahei(36),
                         style::labelStyle(QStringLiteral("label_15"), QStringLiteral("rgb(255, 0, 0)")));

    for (int i = 0; i < int(scale.size()); ++i) {
        const QString name = numbered("Edit_L_", i + 1);
        scale[i] = makeCaption(window, name, kScale[i].geometry, QString::fromLatin1(kScale[i].text));
    }

    for (int c = 0; c < kChannels; ++c) {
        // CH1's box is "checkBox" without a number; the others carry their channel number from 2.
        const QString name = c == 0 ? QStringLiteral("checkBox") : numbered("checkBox_", c + 1);
        auto *box = place<QCheckBox>(window, name, {kCurveCheckX[c], 256, 75, 16});
        // Text such as "CH1曲线", with the channel number counting from 1.
        box->setText(QStringLiteral("CH%1曲线").arg(c + 1));
        // Small enough that the text ends before the next box, which lies over this one's right part.
        applyFont(box, plain(8));
        box->setStyleSheet(style::checkBoxStyle(name, kCurveCheckColor[c]));
        curveCheck[c] = box;
    }
}

void MainForm::setupBands(QWidget *window)
{
    for (int i = 0; i < kBands; ++i) {
        const int n = i + 1;
        // Columns are 34 pixels apart from x 36 and the fields are 35 wide, so neighbours overlap
        // by 1 pixel. Band 3 (i = 2), for example, starts at 36 + 68 = 104.
        const int x = 36 + 34 * i;
        BandWidgets &b = band[i];

        const QString freqName = numbered("Edit_EQ_Freq_", n);
        // The three fields start as 20000, 3.0 and 0.0 on a transparent ground, at y 280, 298 and
        // 316 beside the frequency, Q and gain captions.
        b.freq = makeEdit(window, freqName, {x, 280, 35, 16}, QStringLiteral("20000"), plain(8),
                          style::lineEditStyle(freqName, kTransparent));
        const QString qName = numbered("Edit_EQ_Q_", n);
        b.q = makeEdit(window, qName, {x, 298, 35, 16}, QStringLiteral("3.0"), plain(8),
                       style::lineEditStyle(qName, kTransparent));
        const QString gainName = numbered("Edit_EQ_Gain_", n);
        b.gain = makeEdit(window, gainName, {x, 316, 35, 16}, QStringLiteral("0.0"), plain(8),
                          style::lineEditStyle(gainName, kTransparent));
        for (QLineEdit *field : {b.freq, b.q, b.gain})
            useBorderForText(field);

        // Range 0 to 240, starting at 120, the middle. That is level with the "0" caption at y
        // 380, halfway between "+20" at 336 and "-20" at 424.
        b.gainSlider = makeSlider(window, numbered("Slider_EQ_Gain_Bar_", n), {kBandSliderX[i], 340, 18, 101}, 240, 120,
                                  kEqHandle);
        // An LED is a 15 by 15 button without text, just below its slider at y 446.
        b.led = makeButton(window, numbered("BT_LED_", n), {kBandLedX[i], 446, 15, 15}, QString(), kKeepFont,
                           QString::fromLatin1(kLedFormStyle));
        // Every band number starts as "31".
        b.label = makeCaption(window, numbered("Edit_Label_", n), {kBandLabelX[i], kBandLabelY[i], 18, 18},
                              QStringLiteral("31"));
    }
}

void MainForm::setupChannels(QWidget *window)
{
    const QString stripGrey = QStringLiteral("rgb(57, 57, 57)");
    const QString white = QStringLiteral("white");
    for (int c = 0; c < kChannels; ++c) {
        const int n = c + 1;
        const int stripX = kStripButtonX[c];
        ChannelWidgets &ch = channel[c];

        // CH1 starts as the selected-looking button but leaves its text colour to the palette.
        const QString selectName = numbered("BT_CH", n);
        // CH1 gets the lighter grey rgb(72, 72, 73) and an empty text colour; the other strips get
        // the strip grey with white text.
        ch.select = makeButton(
            window, selectName, {kSelectX[c], 470, 52, 18}, QStringLiteral("CH%1").arg(n), yahei(10),
            c == 0 ? style::filledButtonStyle(kPushButton, selectName, QStringLiteral("rgb(72, 72, 73)"), QString())
                   : style::filledButtonStyle(kPushButton, selectName, stripGrey, white));

        const QString roleName = numbered("BT_CH_NAME_", n);
        // CH1's role button is 98 pixels wide, the others 101.
        ch.role = makeButton(window, roleName, {kRoleX[c], 492, c == 0 ? 98 : 101, 19}, QString::fromUtf8(kRoleText[c]),
                             yahei(10), style::menuButtonStyle(roleName));

        const QString volumeName = numbered("Edit_CHVol_", n);
        // Starts at 0.0dB on a black ground, with the text allowed into the border margin.
        ch.volume = makeEdit(window, volumeName, {kVolumeX[c], 514, 48, 16}, QStringLiteral("0.0dB"), plain(8),
                             style::lineEditStyle(volumeName, kBlack));
        useBorderForText(ch.volume);
        // Ranges from 0 to 600 and starts at 0, so the handle starts at the bottom.
        ch.volumeSlider = makeSlider(window, numbered("Slider_CHVol_Bar_", n), {kVolumeSliderX[c], 538, 18, 140}, 600,
                                     0, kVolumeHandle);

        const QString phaseName = numbered("BT_Phase_", n);
        // Phase, mute and sync stack in one column at kStripButtonX, 38 pixels apart from y 538.
        ch.phase =
            makeButton(window, phaseName, {stripX, 538, 52, 24}, QStringLiteral("正相"), yahei(10),
                       style::filledButtonStyle(kPushButton, phaseName, QStringLiteral("rgb(128, 128, 128)"), white));
        const QString muteName = numbered("BT_Mute_", n);
        ch.mute = makeButton(window, muteName, {stripX, 576, 52, 24}, QStringLiteral("静音"), yahei(10),
                             style::filledButtonStyle(kPushButton, muteName, stripGrey, white));
        // The sync button's name is the numbered part followed by a literal "1".
        const QString syncName = numbered("BT_Sync_A0", n) + QLatin1Char('1');
        ch.sync = makeButton(window, syncName, {stripX, 614, 52, 24}, QStringLiteral("同步"), kKeepFont,
                             style::filledButtonStyle(kPushButton, syncName, stripGrey, white));

        const QString delayName = numbered("Edit_CHDelay_", n);
        // Starts at 0ms. Unlike the rest of the strip column, its x for CH6 is 1020 rather than
        // 1018.
        ch.delay = makeEdit(window, delayName, {kDelayX[c], 664, 52, 16}, QStringLiteral("0ms"), yahei(8),
                            style::lineEditStyle(delayName, kBlack));
        useBorderForText(ch.delay);
    }
}

void MainForm::setupPanel(QWidget *window)
{
    for (const ButtonRow &row : kButtons) {
        const QString name = QString::fromLatin1(row.name);
        this->*row.member =
            makeButton(window, name, row.geometry, QString::fromUtf8(row.text), row.font, buttonSheet(name, row.look));
    }
    // The connect button toggles; it starts unchecked, with the text for disconnected.
    BT_CONNECT->setCheckable(true);
    BT_CONNECT->setChecked(false);
    // Overrides makeButton's NoFocus: BT_Unit is the one button made here that can take keyboard
    // focus, by click or Tab.
    BT_Unit->setFocusPolicy(Qt::StrongFocus);

    for (const ImageButtonRow &row : kImageButtons) {
        const QString name = QString::fromLatin1(row.name);
        QPushButton *button =
            makeButton(window, name, row.geometry, QString(), kKeepFont,
                       style::imageButtonStyle(name, QString::fromLatin1(row.image),
                                               row.activeImage ? QString::fromLatin1(row.activeImage) : QString()));
        if (row.autoRepeat) {
            // A held arrow first repeats after 1000 ms, then every 100 ms: ten steps a second.
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(1000);
            button->setAutoRepeatInterval(100);
        }
        this->*row.member = button;
    }

    for (const EditRow &row : kEdits) {
        const QString name = QString::fromLatin1(row.name);
        // Frequency and total fields on a black ground; unlike the strip fields, these keep their
        // full inner margins.
        this->*row.member = makeEdit(window, name, row.geometry, QString::fromLatin1(row.text), row.font,
                                     style::lineEditStyle(name, kBlack));
    }

    // Total volume slider, sized and ranged like the channel volume sliders (0 to 600, 140 high)
    // but with the grey handle of the equaliser sliders.
    Slider_Total_Bar = makeSlider(window, QStringLiteral("Slider_Total_Bar"), {1158, 538, 18, 140}, 600, 0, kEqHandle);
}

void MainForm::setupPasswordOverlay(QWidget *window)
{
    // Last, so that it covers the whole form when shown.
    Password_Lable = makeLabel(window, QStringLiteral("Password_Lable"), {1250, 55, 1252, 632}, "", kKeepFont,
                               QStringLiteral("QLabel#Password_Lable{background-color: rgb(57, 57, 57);}"));

    Edit_Password = makeEdit(window, QStringLiteral("Edit_Password"), {550, 262, 103, 27}, QString(), yahei(12),
                             style::lineEditStyle(QStringLiteral("Edit_Password"), QStringLiteral("rgb(255, 255, 255)"),
                                                  QStringLiteral("rgb(0, 0, 0)")));
    // At most 8 characters, the length that label_18 asks for.
    Edit_Password->setMaxLength(8);
    Edit_Password->setEchoMode(QLineEdit::Password);
    // Starts holding eight characters, shown masked.
    Edit_Password->setText(QStringLiteral("********"));

    const QString grey = QStringLiteral("rgb(136, 136, 136)");
    // This label, the password field before it and the two labels after it are created after the
    // overlay, so they lie above it.
    label_17 = makeLabel(window, QStringLiteral("label_17"), {440, 260, 101, 25}, "请输入密码:", yahei(14),
                         style::labelStyle(QStringLiteral("label_17"), grey));
    label_18 =
        makeLabel(window, QStringLiteral("label_18"), {442, 306, 387, 25}, "提示：请输入8位密码，然后按回车进行联机。",
                  yahei(14), style::labelStyle(QStringLiteral("label_18"), grey));
    // The note about the reserved password is drawn in red; the hints above it are grey.
    label_19 =
        makeLabel(window, QStringLiteral("label_19"), {498, 338, 529, 25}, "注：88888888为保留密码，不能设为联机密码。",
                  yahei(14), style::labelStyle(QStringLiteral("label_19"), QStringLiteral("rgb(255, 0, 0)")));
}

}  // namespace korv
