#pragma once

#include <QString>

namespace korv {

// The interface language: 0 = Chinese (every start), non-zero = English.
// Read at the moment a text is shown, never cached.
inline int Language = 0;

// A user-visible text in both languages.
struct TextPair {
    const char *chinese;
    const char *english;
};

// Picks the Chinese or English form of a user-visible text.
inline QString tr2(const char *chinese, const char *english)
{
    return QString::fromUtf8(Language == 0 ? chinese : english);
}

template <typename Pair> QString tr2(const Pair &pair)
{
    return tr2(pair.chinese, pair.english);
}

// Shown by the operations that need the processor while it is offline.
constexpr TextPair kConnectFirstText{"请先联机！", "Please connect machine！"};
// Shown by the same operations while the processor is connected but its settings are still being read.
constexpr TextPair kStillReadingText{"正在读取机器参数，请稍后再试！", "Reading the machine settings, please try again shortly!"};

// A file the user named could not be written (the path follows).
constexpr TextPair kCannotWriteFileText{"文件无法写入：%1", "Cannot write the file %1"};

// Title of every message box.
inline QString noticeTitle()
{
    return tr2("提示", "Notice");
}

// Modal messages to the user. The application shows Qt's message boxes;
// tests answer through their own implementation.
class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    // An OK box titled "提示" / "Notice".
    virtual void notice(const QString &text) = 0;
    // A Yes/No question; true only for Yes.
    virtual bool question(const QString &text) = 0;
};

}  // namespace korv
