#pragma once

#include <cstdint>

namespace korv {

// The processor's command catalogue: the bytes that open every payload and the sizes of
// their fixed fields. Frames and transport are the device layer's; these are the model's.
constexpr int kMaxPayload = 58;

// Command classes (payload byte 0).
constexpr uint8_t kClassSet = 0x05;
constexpr uint8_t kClassRequest = 0x06;
constexpr uint8_t kClassReply = 0x01;

// Set command codes (payload byte 1 after 0x05).
namespace cmd {
constexpr uint8_t FactoryReset = 0x01;
constexpr uint8_t InputSource = 0x02;
constexpr uint8_t ChannelVolume = 0x04;
constexpr uint8_t ChannelMute = 0x05;
constexpr uint8_t HighPass = 0x06;
constexpr uint8_t LowPass = 0x07;
constexpr uint8_t EqBand = 0x08;
constexpr uint8_t Delay = 0x09;
constexpr uint8_t Phase = 0x0A;
constexpr uint8_t EqBypass = 0x0B;
constexpr uint8_t MatrixCell = 0x0C;
constexpr uint8_t MasterVolume = 0x0D;
constexpr uint8_t SceneSave = 0x0E;
constexpr uint8_t SceneRecall = 0x0F;
constexpr uint8_t SceneDelete = 0x11;
constexpr uint8_t NoiseGate = 0x13;
constexpr uint8_t SceneBlockWrite = 0x15;
constexpr uint8_t Roles = 0x17;
constexpr uint8_t ImageBlockWrite = 0x41;
constexpr uint8_t FirmwareFrame = 0xB0;
constexpr uint8_t SetPassword = 0xC0;
constexpr uint8_t Closing = 0xC1;
}  // namespace cmd

// Fixed argument bytes of some set commands.
constexpr uint8_t kFactoryResetArg = 0x01;  // 05 01 01
constexpr uint8_t kPasswordTag = 0xBB;      // 05 C0 BB p0..p7
constexpr uint8_t kClosingArg = 0x01;       // 05 C1 01

// Request codes (payload byte 1 after 0x06).
namespace req {
constexpr uint8_t KeepAlive = 0x00;
constexpr uint8_t SceneName = 0x10;
constexpr uint8_t SceneBlock = 0x15;
constexpr uint8_t Identity = 0x16;
constexpr uint8_t ImageBlock = 0xAA;
}  // namespace req

// Reply codes (payload byte 1 of a device-to-host frame).
namespace reply {
constexpr uint8_t InputSource = 0x02;    // 01 02 s
constexpr uint8_t MasterVolume = 0x0D;   // 01 0D lo hi
constexpr uint8_t SceneName = 0x10;      // 01 10 n name[16]
constexpr uint8_t Identity = 0x16;       // 01 16 name[16] pw[8]
constexpr uint8_t ImageBlock = 0xAA;     // 01 AA n data[55]
constexpr uint8_t SceneBlock = 0x15;     // 15 n k data[55] (no leading 0x01), also the ack of 05 15
constexpr uint8_t ImageBlockAck = 0x41;  // ack of 05 41
constexpr uint8_t FirmwareAck = 0xB0;    // ack of 05 B0
}  // namespace reply

constexpr uint16_t kFinalFirmwareFrame = 0xFFFF;
constexpr int kFirmwareChunk = 32;
constexpr int kSceneNameSize = 16;
constexpr int kIdentityNameSize = 16;  // name field of the identity reply
constexpr int kPasswordSize = 8;
constexpr int kSceneCount = 9;
constexpr int kStoredSceneSize = 1350;  // 25 write blocks of 54 bytes
constexpr int kSceneWriteBlock = 54;
constexpr int kSceneWriteBlocks = 25;

}  // namespace korv
