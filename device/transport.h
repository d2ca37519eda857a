#pragma once

#include <cstdint>

namespace korv {

// The one narrow door to the processor: open by USB identity, write a 65-byte
// output report, fetch a 65-byte feature report. Implemented on hidapi for the
// real device and by the simulated processor for tests and the demo.
class Transport {
public:
    virtual ~Transport() = default;

    // Whether a device with these ids is attached, without opening it: the cheap look that
    // comes first, so nothing else (the lock, the open) happens while none is plugged in.
    virtual bool present(uint16_t vendorId, uint16_t productId) = 0;
    // Opens the first device with these ids, replacing (and closing) any open handle.
    virtual bool open(uint16_t vendorId, uint16_t productId) = 0;
    // Forgets the current handle.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes 65 bytes (report id first). Returns the bytes written or -1.
    virtual int write(const uint8_t *report65) = 0;
    // Fetches a feature report into buf (buf[0] holds the report id, 0, on entry).
    // Returns the bytes received including the report id, or -1.
    virtual int getFeatureReport(uint8_t *buf65) = 0;
};

}  // namespace korv
