/*
 * Packs texts and files from disk into an encrypted container without loading the files whole.
 * Write opens and sorts the inputs, adds up the body length for the header, then splits the work:
 * the calling thread reads and encrypts through BodyEncoder, while a second thread pops ciphertext
 * from PiecePipe, feeds the tag and appends to an AtomicFile. The pipe is the only changing state
 * both threads use while they run. The commit comes after both have ended without an exception, so
 * the order encode, close, join, tag, commit must stay.
 */
#include "tools/PZCStreamWriter.h"

#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/crypto/AesCipher.h"
#include "engine/crypto/HmacSha256Stream.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Width of each count and length in the body; Write's size sum and BodyEncoder::Int must agree on
// it.
constexpr std::size_t kIntSize = 4;
// Pieces of ciphertext waiting for the tag and the disk; the encryption runs at most this far ahead.
constexpr std::size_t kPiecesAhead = 4;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A source file open for reading, closed when it goes.
class OpenSource {
public:
    OpenSource(const std::string& name, const fs::path& path) : Name(name), Path(path) {
        std::string error;
        m_Fd = engine::BoundedFile::Open(path, engine::BoundedFile::kContainerLimit, &error);
        if (m_Fd < 0)
            throw std::runtime_error(path.string() + ": " + error);
        struct stat info {};
        if (::fstat(m_Fd, &info) != 0)
            throw std::runtime_error(path.string() + ": " + std::strerror(errno));
        // Taken from the open descriptor, so it belongs to the file Read will read even if the
        // path is replaced. The header announces it before any content is read, which is why Read
        // holds the file to it.
        Size = static_cast<std::uint64_t>(info.st_size);
    }
    ~OpenSource() {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;

    // Fills out from the file; a file that ends early or grows was changed while it was packed.
    void Read(std::span<std::uint8_t> out) {
        // One read may return fewer bytes than asked for, so the loop goes on until the span is
        // full.
        while (!out.empty()) {
            const ssize_t n = ::read(m_Fd, out.data(), out.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(Path.string() + ": " + std::strerror(errno));
            if (n == 0)
                throw std::runtime_error(Path.string() + ": the file shrank while it was packed");
            out = out.subspan(static_cast<std::size_t>(n));
            m_Read += static_cast<std::uint64_t>(n);
        }
        // Once the announced size is consumed, one more byte is asked for; getting it means the
        // file is longer than the header says.
        if (m_Read == Size) {
            std::uint8_t extra = 0;
            if (::read(m_Fd, &extra, 1) > 0)
                throw std::runtime_error(Path.string() + ": the file grew while it was packed");
        }
    }

    std::string Name;
    fs::path Path;
    std::uint64_t Size = 0;

private:
    int m_Fd = -1;
    std::uint64_t m_Read = 0;
};

// Ciphertext pieces handed from the encrypting thread to the one that tags and writes them.
class PiecePipe {
public:
    void Push(std::vector<std::uint8_t> piece) {
        std::unique_lock lock(m_Mutex);
        // Failure is part of the condition because a consumer that gave up pops nothing more, and
        // a producer waiting only for room would then sleep forever.
        m_Room.wait(lock, [this] { return m_Pieces.size() < kPiecesAhead || m_Failed; });
        if (m_Failed)
            throw std::runtime_error("the container could not be written");
        m_Pieces.push_back(std::move(piece));
        m_Ready.notify_one();
    }
    void Close() {
        std::lock_guard lock(m_Mutex);
        m_Closed = true;
        m_Ready.notify_one();
    }
    // The next piece; none once the pipe is closed and empty.
    std::optional<std::vector<std::uint8_t>> Pop() {
        std::unique_lock lock(m_Mutex);
        m_Ready.wait(lock, [this] { return !m_Pieces.empty() || m_Closed; });
        // Emptiness decides, not m_Closed: pieces queued before Close are still handed out, and
        // the end is reported after the last one.
        if (m_Pieces.empty())
            return std::nullopt;
        std::vector<std::uint8_t> piece = std::move(m_Pieces.front());
        m_Pieces.pop_front();
        m_Room.notify_one();
        return piece;
    }
    // The consumer gave up; the producer's next Push throws.
    void Fail() {
        std::lock_guard lock(m_Mutex);
        m_Failed = true;
        m_Room.notify_one();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::condition_variable m_Room;
    std::deque<std::vector<std::uint8_t>> m_Pieces;
    bool m_Closed = false;
    bool m_Failed = false;
};

// The plain body built piece by piece: fields are appended, and a full piece goes through the
// cipher into the pipe.
class BodyEncoder {
public:
    BodyEncoder(engine::AesTransform& encryptor, PiecePipe& pipe) : m_Encryptor(encryptor), m_Pipe(pipe) {
        m_Plain.reserve(PZCStreamWriter::kPieceSize);
    }

    // Low byte first: 258 is stored as 02 01 00 00. The narrowing loses nothing because Write has
    // checked the lengths and the body size, and each counted entry adds at least 8 bytes to that
    // size.
    void Int(std::size_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        const std::uint8_t bytes[kIntSize] = {
            static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        Bytes(bytes);
    }
    // The buffer is flushed as soon as it is full, so there is room at each start of the loop.
    // Adding 1,500,000 bytes to an empty buffer sends one piece of 1,048,576 and leaves 451,424
    // waiting.
    void Bytes(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), Room());
            m_Plain.insert(m_Plain.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            bytes = bytes.subspan(n);
            if (Room() == 0)
                Flush(false);
        }
    }
    void Content(OpenSource& source) {
        std::uint64_t left = source.Size;
        while (left > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, Room()));
            const std::size_t at = m_Plain.size();
            m_Plain.resize(at + n);
            // Reads straight into the tail of the buffer, which saves a second copy of the
            // content.
            source.Read(std::span(m_Plain).subspan(at, n));
            left -= n;
            if (Room() == 0)
                Flush(false);
        }
        // An empty source never enters the loop, so this call is what runs the check for growth.
        if (source.Size == 0)
            source.Read({});
    }
    // Encrypts what is left and the padding.
    void Finish() { Flush(true); }

private:
    std::size_t Room() const { return PZCStreamWriter::kPieceSize - m_Plain.size(); }
    // An empty buffer is normal for the last flush, when the body ends exactly on a piece
    // boundary; Final still has to run then. The output is sized for the worst case and cut to
    // what the cipher really wrote.
    void Flush(bool last) {
        std::vector<std::uint8_t> out(engine::AesTransform::MaxOutputSize(m_Plain.size()));
        std::size_t size = m_Plain.empty() ? 0 : m_Encryptor.Update(m_Plain, out.data());
        if (last)
            size += m_Encryptor.Final(out.data() + size);
        out.resize(size);
        m_Pipe.Push(std::move(out));
        m_Plain.clear();
    }

    engine::AesTransform& m_Encryptor;
    PiecePipe& m_Pipe;
    std::vector<std::uint8_t> m_Plain;
};

// The limit is that of a signed 32-bit number, 2,147,483,647, although the fields are written as
// unsigned.
void CheckLength(std::uint64_t length) {
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("A container entry or body does not fit in 32-bit lengths");
}

// The length stored after the magic and the IV is that of the plain body, without padding.
std::vector<std::uint8_t> Header(PZCFile::Format format, const engine::AesCipher& cipher,
                                 std::uint64_t bodySize) {
    std::vector<std::uint8_t> header;
    const auto magic = PZCFile::MagicOf(format);
    header.insert(header.end(), magic.begin(), magic.end());
    header.insert(header.end(), cipher.IV().begin(), cipher.IV().end());
    const auto bits = static_cast<std::uint32_t>(bodySize);
    for (int i = 0; i < 4; ++i)
        header.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return header;
}

} // namespace

std::uint64_t PZCStreamWriter::Write(const fs::path& file, PZCFile::Format format,
                                     const engine::AesCipher& cipher,
                                     const engine::OrderedMap<std::string, std::string>& values,
                                     const std::vector<Source>& files) {
    std::vector<const engine::OrderedMap<std::string, std::string>::Entry*> texts;
    for (const auto& entry : values)
        texts.push_back(&entry);
    std::sort(texts.begin(), texts.end(),
              [](const auto* a, const auto* b) { return PZCFile::NameBefore(a->Key, b->Key); });
    // All sources are opened before the output is created, so a missing one ends the call early;
    // the price is one open descriptor per source. They are held by pointer because OpenSource
    // cannot be moved and sorting moves the elements.
    std::vector<std::unique_ptr<OpenSource>> sources;
    for (const Source& source : files)
        sources.push_back(std::make_unique<OpenSource>(source.Name, source.Path));
    // Stable, so sources with equal names keep the order the caller gave.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const auto& a, const auto& b) { return PZCFile::NameBefore(a->Name, b->Name); });

    // Must mirror the fields written through BodyEncoder below. The value a=bc and a 10-byte file
    // named f give 8 + (8+1+2) + (8+1+10) = 38.
    std::uint64_t bodySize = 2 * kIntSize;
    for (const auto* entry : texts) {
        CheckLength(entry->Key.size());
        CheckLength(entry->Value.size());
        bodySize += 2 * kIntSize + entry->Key.size() + entry->Value.size();
    }
    for (const auto& source : sources) {
        CheckLength(source->Name.size());
        CheckLength(source->Size);
        bodySize += 2 * kIntSize + source->Name.size() + source->Size;
    }
    CheckLength(bodySize);

    const bool authenticated = format == PZCFile::Format::Authenticated;
    std::unique_ptr<engine::HmacSha256Stream> tag;
    if (authenticated)
        tag = PZCFile::TagStream(cipher.Key());
    engine::AtomicFile out(file);
    const std::vector<std::uint8_t> header = Header(format, cipher, bodySize);
    std::uint64_t written = header.size();
    const auto append = [&](std::span<const std::uint8_t> bytes, bool sync) {
        if (tag)
            tag->Update(bytes);
        out.Append({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, sync);
        written += bytes.size();
    };
    // The tag covers the header too, and it has to come first because the tag is computed in file
    // order.
    if (tag)
        tag->Update(header);
    out.Append({reinterpret_cast<const char*>(header.data()), header.size()}, false);

    // The tag and the disk take the ciphertext on a thread of their own while the next piece is
    // read and encrypted.
    PiecePipe pipe;
    // An exception leaving the thread function would end the process, so it is kept here and
    // thrown again after the join.
    std::exception_ptr writeFailure;
    std::thread writer([&] {
        try {
            while (auto piece = pipe.Pop())
                append(*piece, false);
        } catch (...) {
            writeFailure = std::current_exception();
            pipe.Fail();
        }
    });
    std::exception_ptr encodeFailure;
    try {
        const auto encryptor = cipher.CreateEncryptor();
        BodyEncoder body(*encryptor, pipe);
        body.Int(texts.size());
        for (const auto* entry : texts) {
            body.Int(entry->Key.size());
            body.Bytes(BytesOf(entry->Key));
            body.Int(entry->Value.size());
            body.Bytes(BytesOf(entry->Value));
        }
        body.Int(sources.size());
        for (const auto& source : sources) {
            body.Int(source->Name.size());
            body.Bytes(BytesOf(source->Name));
            body.Int(source->Size);
            body.Content(*source);
        }
        body.Finish();
    } catch (...) {
        encodeFailure = std::current_exception();
    }
    // Needed after a failed encoding as well: without it the writer would wait in Pop forever and
    // the join would hang.
    pipe.Close();
    writer.join();
    // Goes first because the exception Push throws after Fail is only a consequence of this one.
    if (writeFailure)
        std::rethrow_exception(writeFailure);
    if (encodeFailure)
        std::rethrow_exception(encodeFailure);

    if (tag) {
        const engine::HmacSha256::Tag bytes = tag->Final();
        // Dropped before the append, which would otherwise feed the tag into its own finished
        // stream.
        tag.reset();
        append(bytes, true);
    } else {
        // Nothing is left to write here; the call only asks for the sync that the pieces went
        // without.
        out.Append({}, true);
    }
    std::string problem;
    if (!out.Commit(&problem))
        throw std::runtime_error(file.string() + ": " + problem);
    out.SyncDirectory();
    return written;
}
