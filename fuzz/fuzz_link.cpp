// The link fed arbitrary feature reports: connection attempts, the read-back, the
// scene names and every reply handler, through a transport that answers each read
// with the next 65 bytes of the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device/link.h"
#include "device/transport.h"
#include "model/imagecorrection.h"
#include "model/parameterimage.h"
#include "model/selection.h"
#include "model/texts.h"

namespace {

using namespace korv;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

class InputTransport : public Transport {
public:
    InputTransport(const uint8_t *data, size_t size, unsigned failingWrite)
        : data_(data), size_(size), failingWrite_(failingWrite)
    {
    }
    bool present(uint16_t, uint16_t) override { return true; }
    bool open(uint16_t, uint16_t) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int write(const uint8_t *) override { return ++writes_ == failingWrite_ ? -1 : kReportSize; }
    int getFeatureReport(uint8_t *buf65) override
    {
        // Past the end of the input every read is an empty report: never a failed read,
        // which would make the link wait 10 ms.
        std::memset(buf65, 0, kReportSize);
        const size_t n = std::min<size_t>(kReportSize, size_ - at_);
        std::memcpy(buf65, data_ + at_, n);
        at_ += n;
        return kReportSize;
    }
    bool exhausted() const { return at_ >= size_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
    unsigned writes_ = 0;
    unsigned failingWrite_;
    bool open_ = false;
};

struct CheckingView : LinkView {
    ParameterImage *image = nullptr;
    void showConnectLabel(bool) override {}
    void showTickBar(int value) override { require(value >= 0 && value <= kBlockCount); }
    void hideTickBar() override {}
    void applyImage() override { correctReadBackImage(*image, false); }
    void deviceReported(DeviceReport what) override
    {
        if (what == DeviceReport::InputSource)
            require(image->inputSource() <= 2);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the language and which write (1..127, 0 = none) fails.
    Language = data[0] & 1;
    InputTransport transport(data + 1, size - 1, data[0] >> 1);
    ParameterImage image;
    SceneTable scenes;
    CheckingView view;
    view.image = &image;
    DeviceLink link(transport, image, scenes);
    link.setView(&view);
    qint64 now = 0;
    link.setClock([&now] { return now; });

    for (int tick = 0; tick < 4096 && !transport.exhausted(); ++tick) {
        now += 1000;  // every offline tick may look for the device
        link.LinkTick();
        require(link.imageBlockIndex() <= kBlockCount);
        require(link.sceneNameIndex() >= 1 && link.sceneNameIndex() <= kSceneCount + 1);
        require(link.connectState() <= 2);
        require(!link.applyingImage());
        require(link.rx().read <= link.rx().write && link.rx().write <= kReportSize);
    }
    for (size_t n = 0; n < kSceneCount; ++n)
        require(!scenes.valid[n] || (scenes.names[n][0] >= 0x41 && scenes.names[n][0] <= 0x7A));
    return 0;
}
