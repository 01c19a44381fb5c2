// Hand-built MPEG-2 bit strings and program streams, and a memory source for the decoder's
// one global context.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bit_reader.h"
#include "byte_source.h"
#include "decoder_state.h"

namespace quillon_test {

class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) PutBit((value >> i) & 1);
    }
    void PutBit(int bit) {
        if (used_ == 0) bytes_.push_back(0);
        if (bit) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
        used_ = (used_ + 1) & 7;
    }
    void Align() {
        while (used_ != 0) PutBit(0);
    }
    void StartCode(uint32_t code) {
        Align();
        Put(code, 32);
    }
    void Bytes(const std::vector<uint8_t>& b) {
        Align();
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

// Program stream pieces.
inline void AppendPackHeader(std::vector<uint8_t>& s) {
    const uint8_t pack[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
    s.insert(s.end(), std::begin(pack), std::end(pack));
}

// A PES packet. headerData are the bytes behind the header-length byte; for video the
// MPEG-2 header is b0 0x81, flags, length. pts < 0: none.
inline void AppendPes(std::vector<uint8_t>& s, uint8_t stream, const std::vector<uint8_t>& payload,
                      int64_t pts = -1) {
    std::vector<uint8_t> body;
    if (stream != 0xBE && stream != 0xBF) {
        body.push_back(0x81);
        if (pts >= 0) {
            body.push_back(0x80);
            body.push_back(5);
            body.push_back(static_cast<uint8_t>(0x21 | ((pts >> 29) & 0x0E)));
            body.push_back(static_cast<uint8_t>(pts >> 22));
            body.push_back(static_cast<uint8_t>(((pts >> 14) & 0xFE) | 1));
            body.push_back(static_cast<uint8_t>(pts >> 7));
            body.push_back(static_cast<uint8_t>(((pts << 1) & 0xFE) | 1));
        } else {
            body.push_back(0x00);
            body.push_back(0);
        }
    }
    body.insert(body.end(), payload.begin(), payload.end());
    s.insert(s.end(), {0x00, 0x00, 0x01, stream, static_cast<uint8_t>(body.size() >> 8),
                       static_cast<uint8_t>(body.size())});
    s.insert(s.end(), body.begin(), body.end());
}

// Pads to a whole number of 2048-byte pieces plus one, so that every byte of interest is
// read before the short refill at the end.
inline void PadToPieces(std::vector<uint8_t>& s, uint8_t fill = 0xFF) {
    size_t size = (s.size() / 2048 + 2) * 2048;
    s.resize(size, fill);
}

struct MemoryStream {
    std::vector<uint8_t> data;
    uint32_t maxPerCall = 0xFFFFFFFF;
    static uint32_t Read(int64_t position, char* buffer, uint32_t count, uintptr_t user) {
        auto* self = reinterpret_cast<MemoryStream*>(user);
        if (position < 0 || position >= static_cast<int64_t>(self->data.size())) return 0;
        uint64_t n = std::min<uint64_t>({count, self->maxPerCall, self->data.size() - position});
        std::copy_n(self->data.data() + position, n, buffer);
        return static_cast<uint32_t>(n);
    }
};

// Installs a cached callback source over stream as the global source, with the decoder in
// the given mode; removed again on destruction.
class InstalledSource {
public:
    InstalledSource(MemoryStream& stream, bool programStream, int64_t length = -1) {
        using namespace quillon;
        source_ = CreateCallbackSource(&MemoryStream::Read, 1,
                                       length < 0 ? static_cast<int64_t>(stream.data.size()) : length,
                                       reinterpret_cast<uintptr_t>(&stream));
        g_state.Source = source_;
        g_state.ProgramStream = programStream;
        g_state.StartFound = 0;
        g_state.FaultCode = FaultNone;
        g_state.EndPosition = INT64_MAX;
    }
    ~InstalledSource() {
        using namespace quillon;
        ReleaseSource(source_);
        g_state.Source = nullptr;
        g_state.ProgramStream = false;
        g_state.StartFound = 0;
        g_state.FaultCode = FaultNone;
    }

private:
    quillon::ByteSource* source_;
};

// Every stream byte until the end of data, fetched one by one.
inline std::vector<uint8_t> DrainStream() {
    std::vector<uint8_t> out;
    quillon::ResetReadBuffer();
    try {
        for (;;) out.push_back(quillon::FetchStreamByte());
    } catch (const quillon::EStopPlaying&) {
    }
    return out;
}

}  // namespace quillon_test
