#pragma once

#include "device/transport.h"

struct hid_device_;

namespace korv {

// The real processor through hidapi: output reports with hid_write, answers
// fetched as feature reports (the device never sends input reports).
class HidTransport : public Transport {
public:
    HidTransport();
    ~HidTransport() override;
    HidTransport(const HidTransport &) = delete;
    HidTransport &operator=(const HidTransport &) = delete;

    bool present(uint16_t vendorId, uint16_t productId) override;
    bool open(uint16_t vendorId, uint16_t productId) override;
    void close() override;
    bool isOpen() const override { return device_ != nullptr; }
    int write(const uint8_t *report65) override;
    int getFeatureReport(uint8_t *buf65) override;

private:
    hid_device_ *device_ = nullptr;
};

}  // namespace korv
