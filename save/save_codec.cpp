// Save files byte by byte. One walk over the fields serves both directions, so the writer
// and the reader can never disagree on the order.
#include "save/save_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "archive/formats.h"

namespace {

// XOR with 0 leaves a byte unchanged, so this means stored as it is.
constexpr uint8_t NO_MASK = 0;
// The background number -1 (a frame sequence draws the background) has no b255 form of its
// own: it is stored as the top value.
constexpr int32_t BACKGROUND_NONE_STORED = SAVE_COUNT_MAX;
// Number of consecutive int32 fields, from p0 on, that are masked in the free sprite.
constexpr int FREE_SPRITE_MASKED_FIELDS = 6;

// Unique object representations rule out padding bytes, so copying such a record as int32 words
// neither writes stray bytes nor loses a field.
template <typename T>
constexpr bool IS_WORD_RECORD = std::is_trivially_copyable_v<T> &&
                                sizeof(T) % 4 == 0 && std::has_unique_object_representations_v<T>;

// Appends fields to a byte vector. Its methods have the same names as those of Reader, which lets
// one Walk drive both. An error is only noted in ok_ and writing goes on, so the caller must check
// Ok() at the end.
class Writer {
  public:
    explicit Writer(std::vector<uint8_t>* out) : out_(out) {}
    void Byte(uint8_t v, uint8_t mask) { out_->push_back(static_cast<uint8_t>(v ^ mask)); }
    void Bytes(const uint8_t* v, size_t n, uint8_t mask) {
        if (mask == NO_MASK) {
            out_->insert(out_->end(), v, v + n);
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            Byte(v[i], mask);
        }
    }
    void Pad(size_t n) { out_->insert(out_->end(), n, 0); }
    // Two digits in base 255, the high one first: 1000 becomes 3 and 235. A value out of range
    // fails the whole save, but two bytes are still written.
    void B255(int32_t v) {
        if (v < 0 || v > SAVE_COUNT_MAX) {
            ok_ = false;
            v = 0;
        }
        Byte(static_cast<uint8_t>(v / 255), NO_MASK);
        Byte(static_cast<uint8_t>(v % 255), NO_MASK);
    }
    void Half(uint16_t v) {
        Byte(static_cast<uint8_t>(v & 0xFF), NO_MASK);
        Byte(static_cast<uint8_t>(v >> 8), NO_MASK);
    }
    void Word(int32_t v) {
        // Unsigned, so that the shifts are plain bit moves for negative values too. The low byte
        // goes first: -2 is stored as FE FF FF FF.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int s = 0; s < 32; s += 8) {
            Byte(static_cast<uint8_t>(u >> s), NO_MASK);
        }
    }
    // A picture word that the engine keeps as a table index: always written as 0.
    void ZeroWord(int32_t) { Word(0); }
    template <typename T> void Words(const T& record) {
        static_assert(IS_WORD_RECORD<T>, "a record of int32 words only");
        // The words go through an array rather than a cast pointer, which keeps the access within
        // the aliasing rules. The fields are written in their order in memory, so reordering such
        // a record changes the file format.
        int32_t words[sizeof(T) / 4];
        std::memcpy(words, &record, sizeof words);
        for (int32_t w : words) {
            Word(w);
        }
    }
    bool Ok() const { return ok_; }

  private:
    std::vector<uint8_t>* out_;
    bool ok_ = true;
};

// Takes fields from a byte block it does not own. Once a check fails, ok_ stays false, and reads
// past the end yield 0, so a walk over bad data still runs to its end.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    void Byte(uint8_t& v, uint8_t mask) { v = static_cast<uint8_t>(Next() ^ mask); }
    void Bytes(uint8_t* v, size_t n, uint8_t mask) {
        // The block copy is used only when all n bytes are there; otherwise the loop below takes
        // what is left and Next() notes the shortage. The min keeps the unsigned subtraction from
        // wrapping.
        if (mask == NO_MASK && n <= size_ - std::min(at_, size_)) {
            std::memcpy(v, data_ + at_, n);
            at_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            Byte(v[i], mask);
        }
    }
    void Pad(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // Next() stands first so that it runs even after an earlier failure; with ok_ first,
            // && would skip the read and the position would fall behind.
            ok_ = Next() == 0 && ok_;
        }
    }
    void B255(int32_t& v) {
        const uint8_t high = Next();
        const uint8_t low = Next();
        // A low digit is 0 to 254, so 255 marks a damaged file. This leaves one valid form for
        // each number.
        ok_ = low < 255 && ok_;
        v = high * 255 + low;
    }
    void Half(uint16_t& v) {
        // Read in a statement of its own, because the operands of | have no fixed order of
        // evaluation and the two bytes could be swapped.
        const uint8_t lo = Next();
        v = static_cast<uint16_t>(lo | (Next() << 8));
    }
    void Word(int32_t& v) {
        uint32_t u = 0;
        for (int s = 0; s < 32; s += 8) {
            u |= static_cast<uint32_t>(Next()) << s;
        }
        v = static_cast<int32_t>(u);
    }
    // Accepts only the 0 that the writer puts here; another value makes the file invalid.
    void ZeroWord(int32_t& v) {
        Word(v);
        ok_ = v == 0 && ok_;
    }
    template <typename T> void Words(T& record) {
        static_assert(IS_WORD_RECORD<T>, "a record of int32 words only");
        int32_t words[sizeof(T) / 4];
        for (int32_t& w : words) {
            Word(w);
        }
        std::memcpy(&record, words, sizeof words);
    }
    // Leftover bytes count as a failure too: the walk must use up the data exactly.
    bool Ok() const { return ok_ && at_ == size_; }

  private:
    // The single place where the position is checked for masked, padded and numeric reads; at the
    // end it stays put and returns 0.
    uint8_t Next() {
        if (at_ >= size_) {
            ok_ = false;
            return 0;
        }
        return data_[at_++];
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Values that the file stores in another form than the record: the background number and
// the masked free-sprite fields. Each is turned into its stored form before the walk writes
// it and back after the walk reads it.
void ToStored(SaveRecord& r) {
    // B255 refuses negative numbers, so -1 has to be replaced before the walk or the save would
    // fail.
    if (r.background == -1) {
        r.background = BACKGROUND_NONE_STORED;
    }
    // Treats the fields from p0 on as an array, so they must stay int32 and next to each other in
    // the record.
    int32_t* sprite = &r.freeSprite.p0;
    for (int i = 0; i < FREE_SPRITE_MASKED_FIELDS; ++i) {
        sprite[i] ^= SAVE_MASK_3;
    }
}
// Undoes ToStored: a second XOR with the same mask restores the sprite fields. The top value comes
// back as -1, so it cannot serve as a real background number.
void FromStored(SaveRecord& r) {
    if (r.background == BACKGROUND_NONE_STORED) {
        r.background = -1;
    }
    int32_t* sprite = &r.freeSprite.p0;
    for (int i = 0; i < FREE_SPRITE_MASKED_FIELDS; ++i) {
        sprite[i] ^= SAVE_MASK_3;
    }
}

// Goes field by field because the leading flag is a single byte; three zero bytes fill it up to a
// word, and ten words follow, 44 bytes in all.
template <typename V, typename R> void WalkMovieLoop(V& v, R& m) {
    v.Byte(m.active, NO_MASK);
    v.Pad(3);
    v.Word(m.scriptNumber);
    v.Word(m.commandCounter);
    v.Word(m.frameCounter);
    v.Word(m.frameLimit);
    v.Word(m.repeatLimit);
    v.Word(m.repeats);
    v.Word(m.framesInPass);
    v.Word(m.framesPerPass);
    v.Word(m.loopBackOffset);
    v.Word(m.returnFrame);
}

template <typename V, typename R> void WalkAnimationSlot(V& v, R& a) {
    v.Word(a.frame);
    v.Word(a.stepTime);
    v.Word(a.scriptValue);
    v.Word(a.mode);
    v.Word(a.pause);
    v.Word(a.lastFrame);
    // Nine words, 36 bytes, for each frame. The reserved word is written as 0 whatever the record
    // holds, and reading demands 0.
    for (auto& f : a.frames) {
        v.Word(f.sourceX);
        v.Word(f.sourceY);
        v.Word(f.x);
        v.Word(f.y);
        v.Word(f.width);
        v.Word(f.height);
        v.Word(f.duration);
        v.ZeroWord(f.reserved);
        v.Word(f.rawFrame);
    }
}

// The fields in file order. R is SaveRecord or const SaveRecord.
template <typename V, typename R> void Walk(V& v, R& r, bool slotFile) {
    // The order and width of these calls are the file format. A change here makes existing files
    // unreadable, and SAVE_SLOT_BYTES and SAVE_QUICK_BYTES must match the new total, since
    // DecodeSave accepts no other sizes.
    v.Byte(r.gameMode, SAVE_MASK_1);
    v.Bytes(r.flags, SAVE_FLAG_COUNT, SAVE_MASK_1);
    v.Bytes(r.counters, SAVE_COUNTER_COUNT, SAVE_MASK_2);
    v.Byte(r.scriptByte, SAVE_MASK_1);
    v.B255(r.commandCount);
    v.Byte(r.titleByte48, SAVE_MASK_1);
    v.Bytes(r.titleHead, SAVE_TITLE_HEAD, SAVE_MASK_1);
    v.B255(r.background);
    v.Byte(r.systemPicture, SAVE_MASK_3);
    v.Words(r.window);
    v.Words(r.drawSlots[0]);
    v.Words(r.drawSlots[1]);
    v.Words(r.pictureMessage);
    // Eight bytes a label: its word, one state byte and three zero bytes.
    for (auto& label : r.buttonLabels) {
        v.Word(label.label);
        v.Byte(label.state, NO_MASK);
        v.Pad(3);
    }
    for (auto& slot : r.animationSlots) {
        WalkAnimationSlot(v, slot);
    }
    for (auto& item : r.menuItems) {
        v.Words(item);
    }
    for (auto& object : r.menuObjects) {
        v.Words(object);
    }
    v.Byte(r.bgm, SAVE_MASK_3);
    v.Byte(r.nameId, SAVE_MASK_3);
    v.Byte(r.menuSection, SAVE_MASK_3);
    v.B255(r.messageIndex);
    v.Byte(r.voice, SAVE_MASK_3);
    v.Byte(r.voiceRewind, NO_MASK);
    v.Byte(r.windowBar, SAVE_MASK_1);
    // Only slot files carry the save time, eight 16-bit values, and the thumbnail; the fields
    // after them follow directly in a quick save.
    if (slotFile) {
        v.Half(r.time.year);
        v.Half(r.time.month);
        v.Half(r.time.dayOfWeek);
        v.Half(r.time.day);
        v.Half(r.time.hour);
        v.Half(r.time.minute);
        v.Half(r.time.second);
        v.Half(r.time.milliseconds);
        v.Bytes(r.thumbnail, THUMB_BYTES, NO_MASK);
    }
    v.Bytes(r.title, SAVE_TITLE_SIZE, SAVE_MASK_1);
    v.B255(r.scriptNumber);
    WalkMovieLoop(v, r.movieLoop);
    v.Bytes(r.randomSequence, SAVE_RANDOM_SEQUENCE_SIZE, NO_MASK);
    for (auto& counters : r.partsCounters) {
        v.Words(counters);
    }
    v.Words(r.randomSeList);
    v.Words(r.objParts);
    v.Words(r.windowEx);
    v.Words(r.textReveal);
    v.Words(r.freeSprite);
    v.Words(r.namePosition);
    for (auto& chara : r.charaRecords) {
        v.Words(chara);
    }
    for (auto& row : r.charaCounters) {
        for (auto& value : row) {
            v.Word(value);
        }
    }
    v.Bytes(r.charaTiming, SAVE_CHARA_TIMING_BYTES, NO_MASK);
    for (auto& phase : r.charaPhases) {
        v.Word(phase);
    }
    v.Byte(r.fontPositionSet, NO_MASK);
    v.Pad(3);
    v.Word(r.fontX);
    v.Word(r.fontY);
}

} // namespace

// Returns false when a count does not fit its stored form, and *out then keeps its old content,
// since the bytes are collected in a local vector first.
bool EncodeSave(const SaveRecord& record, bool slotFile, std::vector<uint8_t>* out) {
    // ToStored changes fields, so it works on a copy and the caller's record stays as it was. The
    // copy lives on the heap, which keeps the thumbnail and tables off the stack.
    auto stored = std::make_unique<SaveRecord>(record);
    ToStored(*stored);
    std::vector<uint8_t> bytes;
    bytes.reserve(slotFile ? SAVE_SLOT_BYTES : SAVE_QUICK_BYTES);
    Writer writer(&bytes);
    Walk(writer, static_cast<const SaveRecord&>(*stored), slotFile);
    if (!writer.Ok()) {
        return false;
    }
    *out = std::move(bytes);
    return true;
}

// Tells the two kinds of file apart by their size alone, as no header is read. On failure neither
// *record nor *slotFile is changed.
bool DecodeSave(const uint8_t* data, size_t size, SaveRecord* record, bool* slotFile) {
    if (data == nullptr || (size != SAVE_SLOT_BYTES && size != SAVE_QUICK_BYTES)) {
        return false;
    }
    const bool slot = size == SAVE_SLOT_BYTES;
    auto decoded = std::make_unique<SaveRecord>();
    // A quick save has no time or thumbnail, so those fields stay zero instead of holding
    // leftovers.
    std::memset(decoded.get(), 0, sizeof(SaveRecord));
    Reader reader(data, size);
    Walk(reader, *decoded, slot);
    // Checked once after the whole walk, before anything is converted or handed out.
    if (!reader.Ok()) {
        return false;
    }
    FromStored(*decoded);
    *record = *decoded;
    *slotFile = slot;
    return true;
}
