/*
 * Builds the scene manager's widgets on a given dialog at fixed pixel positions. setupUi sizes and
 * styles the dialog, then places the close button, the caption, a frame of position numbers, nine
 * rows of check box, name edit and state label, four action buttons and four heading buttons.
 * Every widget gets an object name, and its style sheet selects by that name. Row names are
 * numbered from 1 while the arrays are indexed from 0.
 */
#include "scenes/sencemanageform.h"

#include <QDialog>
#include <QFont>
#include <QValidator>

#include "forms/placement.h"
#include "forms/resources.h"
#include "forms/styles.h"
#include "scenes/core/scenename.h"

namespace korv {

namespace {

using form::numbered;
using form::place;

// Prefixed to an object name in a style rule, so a rule such as QPushButton#BT_SAVE matches that
// one button.
const QString kPushButton = QStringLiteral("QPushButton");

// Takes only what the processor can hold, so the name shown is the name stored;
// a keystroke or paste of anything else is refused whole.
class SceneNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The cursor position is ignored and the whole text is judged, so an edit leaving an
    // unholdable name is refused instead of being kept as Intermediate.
    State validate(QString &text, int &) const override { return sceneNameHoldable(text) ? Acceptable : Invalid; }
};

// Rows are not evenly spaced on the form; each family keeps its own heights.
constexpr std::array<int, SenceManageForm::kRows> kPositionY = {4, 26, 49, 73, 94, 119, 142, 164, 188};
// Index i holds row i + 1. More than kRows values fails to compile, but fewer would silently leave
// the last rows at y 0.
constexpr std::array<int, SenceManageForm::kRows> kCheckY = {60, 83, 106, 128, 151, 174, 197, 220, 244};
constexpr std::array<int, SenceManageForm::kRows> kNameY = {58, 82, 104, 128, 150, 174, 198, 220, 244};
constexpr std::array<int, SenceManageForm::kRows> kMarkY = {59, 82, 105, 128, 150, 174, 196, 219, 243};

// One heading button: object name, geometry and caption, read by the last loop of setupUi.
struct HeadingRow {
    const char *name;
    QRect geometry;
    const char *text;
};
// These column headings continue the BT_SAVE_ name series, and headingStyle selects them by these
// exact names.
const std::array<HeadingRow, 4> kHeadings = {{{"BT_SAVE_2", {6, 38, 55, 17}, "Selete"},
                                              {"BT_SAVE_3", {82, 38, 69, 17}, "Position"},
                                              {"BT_SAVE_4", {264, 38, 115, 17}, "Name"},
                                              {"BT_SAVE_5", {476, 38, 69, 17}, "State"}}};

// Family names are read as UTF-8, so the caption's Chinese family name converts intact.
QFont fontOf(const char *family, int pointSize)
{
    QFont font(QString::fromUtf8(family));
    font.setPointSize(pointSize);
    return font;
}

// The parent sets the coordinate origin: the dialog for most labels, the frame for the position
// numbers.
QLabel *whiteLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *w = place<QLabel>(parent, name, geometry);
    w->setText(text);
    w->setAlignment(Qt::AlignCenter);
    w->setStyleSheet(style::labelStyle(name));
    return w;
}

QPushButton *button(QWidget *parent, const QString &name, const QRect &geometry, const QString &text,
                    const QString &sheet)
{
    auto *w = place<QPushButton>(parent, name, geometry);
    w->setText(text);
    // With NoFocus, a click on a button leaves keyboard focus where it was.
    w->setFocusPolicy(Qt::NoFocus);
    w->setStyleSheet(sheet);
    return w;
}

// The action buttons' dark look, without the border.
QString headingStyle(const QString &name)
{
    // For BT_SAVE_2 this gives QPushButton#BT_SAVE_2{background-color: rgb(72, 72, 73);...}.
    return kPushButton + QLatin1Char('#') + name +
           QStringLiteral("{background-color: rgb(72, 72, 73);color:white;border:0px groove gray;"
                          "border-radius:6px;padding:1px 4px;border-style: outset;}");
}

}  // namespace

void SenceManageForm::setupUi(QDialog *dialog)
{
    // Called before any style sheet names a :/PNG image, so those paths resolve.
    initResources();
    dialog->setObjectName(QStringLiteral("SenceManage"));
    // Fixed, because every child sits at absolute coordinates and nothing lays them out again.
    dialog->setFixedSize(kWidth, kHeight);
    dialog->setWindowTitle(QStringLiteral("场景管理"));
    dialog->setStyleSheet(QStringLiteral("#SenceManage{background-image: url(:/PNG/SenceManage.png);"
                                         "border: 2px solid rgb(192, 192, 192);}"));

    BT_CLOSE = button(dialog, QStringLiteral("BT_CLOSE"), {532, 2, 27, 27}, QString(),
                      style::imageButtonStyle(QStringLiteral("BT_CLOSE"), QStringLiteral(":/PNG/MainClose.png")));
    BT_CLOSE->setIconSize({27, 27});

    label = whiteLabel(dialog, QStringLiteral("label"), {-8, 10, 135, 16}, QStringLiteral("加载/保存场景"));
    label->setFont(fontOf("微软雅黑", 13));

    frame = place<QFrame>(dialog, QStringLiteral("frame"), {82, 56, 28, 203});
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);

    for (int i = 0; i < kRows; ++i) {
        const int r = i + 1;
        // Positions are relative to the frame at y 56, so row 1's y of 4 lands at 60, level with
        // its check box. Names are offset by one: row 1 is label_2 showing "1".
        position[i] = whiteLabel(frame, numbered("label_", r + 1), {16, kPositionY[i], 16, 16}, QString::number(r));
        position[i]->setFont(fontOf("Arial", 10));

        check[i] = place<QCheckBox>(dialog, numbered("Check_S_", r), {22, kCheckY[i], 19, 16});
        check[i]->setFocusPolicy(Qt::NoFocus);

        const QString nameEdit = numbered("Edit_Sence_Name_", r);
        name[i] = place<QLineEdit>(dialog, nameEdit, {222, kNameY[i], 159, 16});
        name[i]->setMaxLength(16);
        // The edit is the validator's parent and so owns it.
        name[i]->setValidator(new SceneNameValidator(name[i]));
        name[i]->setAlignment(Qt::AlignCenter);
        name[i]->setFont(fontOf("Arial", 11));
        name[i]->setFocusPolicy(Qt::ClickFocus);
        name[i]->setStyleSheet(style::lineEditStyle(nameEdit, QStringLiteral("transparent")));
        // Each row starts as Mode1 .. Mode9.
        name[i]->setText(numbered("Mode", r));

        // Starts as 空, the Chinese text of sencetext::kEmpty.
        mark[i] = whiteLabel(dialog, numbered("Label_Mark_", r), {475, kMarkY[i], 75, 16}, QStringLiteral("空"));
    }

    // Object names are converted as Latin-1, and captions as UTF-8 because they are Chinese.
    const auto action = [dialog](const char *name, const QRect &geometry, const char *text) {
        const QString objectName = QString::fromLatin1(name);
        return button(dialog, objectName, geometry, QString::fromUtf8(text),
                      style::buttonStyle(kPushButton, objectName, false));
    };
    BT_SAVE = action("BT_SAVE", {58, 272, 75, 33}, "保存");
    BT_CALL = action("BT_CALL", {170, 272, 75, 33}, "调用");
    BT_DEL = action("BT_DEL", {284, 272, 75, 33}, "删除");
    BT_EXIT = action("BT_EXIT", {408, 272, 81, 33}, "退出");

    for (size_t i = 0; i < kHeadings.size(); ++i) {
        const QString objectName = QString::fromLatin1(kHeadings[i].name);
        heading[i] = button(dialog, objectName, kHeadings[i].geometry, QString::fromLatin1(kHeadings[i].text),
                            headingStyle(objectName));
    }
}

}  // namespace korv
