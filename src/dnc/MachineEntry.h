#pragma once
// One DNC machine as the machine list holds it: its serial line, protocol,
// end of block and character code, send and receive filters, delays and ten
// trigger character sequences.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dnc {

struct MEntry {
    // Bit 0: listed in the Send submenu; bit 1: in the Receive submenu; bit 2:
    // Immediate Send allowed. Other bits are kept as read.
    int32_t funct = 0;
    std::string name;
    std::string extDn = ".ncc"; // the file extension as typed
    int32_t port = 2;   // 1 = COM1
    int32_t speed = 4800;
    int32_t dataBits = 7;
    int32_t stopBits = 1;
    int32_t parity = 2;    // 0 none, 1 odd, 2 even
    int32_t handshake = 1; // 0 none, 1 Xon/Xoff, 2 RTS/CTS, 3 both
    int32_t protocol = 0;  // 0 ASCII, 1 Xmodem, 2 Xmodem CRC, 3 1K Xmodem
    int32_t eob = 0;       // end of block sent: 0 CR LF, 1 CR, 2 LF
    int32_t charCode = 0;  // 0 ASCII, 1 EIA tape code
    bool noSendNulls = false;
    bool noSendSpaces = false;
    bool noSendComments = false;
    bool noSendLT32 = false;
    bool noSendGT127 = false;
    bool noReceiveNulls = false;
    bool noReceiveSpaces = false;
    bool noReceiveComments = false;
    bool remBlankLines = false;
    bool noReceiveLT32 = false;
    bool noReceiveGT127 = false;
    bool nullsAtStart = false;
    bool nullsAtEnd = false;
    bool processIncludes = false;
    bool dripFeed = false;
    int32_t delay = 0;  // between blocks, ms
    int32_t cDelay = 0; // between characters, ms
    std::string filterDn; // further characters not to send, raw
    std::string filterUp; // further characters not to keep on receive, raw
    // Ten triggers of up to four characters, packed to the front and ended by
    // a NUL: an empty trigger has a NUL first.
    std::array<std::array<unsigned char, 5>, 10> trig{};

    // The flags as the machine list stores them: send filters 1 NULs, 2
    // spaces, 4 comments, 16 below 32, 32 above 127; receive filters 1 NULs,
    // 2 spaces, 4 comments, 8 blank lines, 64 below 32, 128 above 127;
    // leader 1 NULs before, 2 NULs after. Other bits are ignored.
    int32_t SendFilterBits() const;
    void SetSendFilterBits(int32_t bits);
    int32_t ReceiveFilterBits() const;
    void SetReceiveFilterBits(int32_t bits);
    int32_t LeaderBits() const;
    void SetLeaderBits(int32_t bits);

    // Trigger n's characters: those of its four places that are not empty
    // (NUL), in order; an empty place inside it hides none of the later ones.
    std::string Trigger(int n) const;
    // Sets trigger n from `chars`: NULs are left out (the trigger stays
    // packed), at most four characters are kept.
    void SetTrigger(int n, std::string_view chars);
};

// Trigger indexes.
enum TriggerIndex {
    kSendStartCommand = 0,
    kSendReadyResponse = 1,
    kSendStopCommand = 2,
    kSendDoneResponse = 3,
    kReceiveStartCommand = 4,
    kReceiveReadyResponse = 5,
    kReceiveStopCommand = 6,
    kReceiveDoneResponse = 7,
    kStartSequence = 8,
    kEndSequence = 9,
};

// The entry of a new machine: in no submenu, COM2 at 4800, 7 data bits,
// 1 stop bit, even parity, Xon/Xoff, ASCII, CR LF, extension ".ncc", no
// filters, no delays, empty triggers.
void SetEntryDefaults(MEntry& entry);

} // namespace dnc
