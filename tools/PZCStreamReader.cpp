/*
 * Reads a container from disk without holding the whole of it in memory. The constructor opens the
 * file and finds its layout; Read then checks the tag piece by piece, works out where the
 * ciphertext and the plain body lie, and builds an index of text values and file positions. Copy
 * later decrypts a file's content on demand, so it needs a successful Read first. All access to
 * the body goes through ReadPlain, which decrypts just the blocks around the wanted bytes, using
 * the key, IV and sizes that Read stored.
 */
#include "tools/PZCStreamReader.h"

#include "engine/BoundedFile.h"
#include "engine/crypto/AesCipher.h"
#include "engine/crypto/HmacSha256Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr std::uint64_t kMagicSize = 4;
constexpr std::uint64_t kIntSize = 4;
constexpr std::uint64_t kBlock = engine::AesTransform::kBlockSize;

} // namespace

PZCStreamReader::PZCStreamReader(const std::filesystem::path& file) : m_Path(file) {
    std::string error;
    m_Fd = engine::BoundedFile::Open(file, engine::BoundedFile::kContainerLimit, &error);
    if (m_Fd < 0)
        throw std::runtime_error(file.string() + ": " + error);
    struct stat info {};
    if (::fstat(m_Fd, &info) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        // The error number is saved first because close may change it.
        const int problem = errno;
        ::close(m_Fd);
        throw std::runtime_error(file.string() + ": " + std::strerror(problem));
    }
    m_Size = static_cast<std::uint64_t>(info.st_size);
    std::uint8_t magic[kMagicSize] = {};
    // A file shorter than the magic leaves the format unset, and Read then returns false.
    if (m_Size >= kMagicSize) {
        ReadAt(0, magic);
        m_Format = PZCFile::FormatOf(magic);
    }
}

PZCStreamReader::~PZCStreamReader() {
    if (m_Fd >= 0)
        ::close(m_Fd);
}

bool PZCStreamReader::Read(const engine::AesCipher& cipher) {
    m_Values.Clear();
    m_Files.clear();
    if (!m_Format)
        return false;
    try {
        // The key is kept after Read because Copy decrypts with it later. The cipher itself is not
        // changed, unlike in PZCFile::Deserialize.
        m_Key = cipher.Key();
        // Until ReadLayout fills in the file's IV, only the size of this buffer matters.
        m_IV.assign(static_cast<std::size_t>(engine::AesCipher::IVLength()), 0);
        // Checked before anything is decrypted, so damaged bytes never reach the body reader.
        if (*m_Format == PZCFile::Format::Authenticated && !CheckTag())
            return false;
        if (!ReadLayout())
            return false;
        ReadIndex();
        return true;
    } catch (...) {
        // ReadIndex may have failed halfway, so the entries gathered so far are dropped.
        m_Values.Clear();
        m_Files.clear();
        return false;
    }
}

bool PZCStreamReader::CheckTag() {
    const std::uint64_t smallest = kMagicSize + m_IV.size() + kIntSize + PZCFile::kTagSize;
    if (m_Size < smallest)
        return false;
    // Everything before the tag is covered by it: in a 100-byte file, bytes 0 to 67. The size test
    // above keeps this subtraction from wrapping.
    const std::uint64_t sealed = m_Size - PZCFile::kTagSize;
    const auto tag = PZCFile::TagStream(m_Key);
    std::vector<std::uint8_t> piece(kPieceSize);
    for (std::uint64_t at = 0; at < sealed;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, sealed - at));
        ReadAt(at, std::span(piece).first(n));
        tag->Update(std::span(piece).first(n));
        at += n;
    }
    std::uint8_t stored[PZCFile::kTagSize];
    ReadAt(sealed, stored);
    return tag->Verify(stored);
}

bool PZCStreamReader::ReadLayout() {
    const std::uint64_t end =
        *m_Format == PZCFile::Format::Authenticated ? m_Size - PZCFile::kTagSize : m_Size;
    // With a 16-byte IV the ciphertext starts at 4 + 16 + 4 = 24.
    m_CipherStart = kMagicSize + m_IV.size() + kIntSize;
    if (end < m_CipherStart)
        return false;
    ReadAt(kMagicSize, m_IV);
    std::uint8_t length[kIntSize];
    ReadAt(kMagicSize + m_IV.size(), length);
    const auto plain =
        static_cast<std::int32_t>(std::uint32_t{length[0]} | std::uint32_t{length[1]} << 8 |
                                  std::uint32_t{length[2]} << 16 | std::uint32_t{length[3]} << 24);
    m_CipherSize = end - m_CipherStart;
    // Padding makes the ciphertext longer than the body it came from, so a larger plain length
    // cannot be right.
    if (plain < 0 || static_cast<std::uint64_t>(plain) > m_CipherSize)
        return false;
    m_PlainSize = static_cast<std::uint64_t>(plain);
    // CBC ciphertext with padding is one or more whole blocks. The reads below also rely on it, as
    // they step back one block from the end.
    if (m_CipherSize == 0 || m_CipherSize % kBlock != 0)
        return false;
    // The padding of the last block, as a decryption of the whole body would check it.
    std::uint8_t last[kBlock];
    // For now all decrypted bytes count, padding included; otherwise ReadPlain could hand back
    // zeros in place of the padding that is examined here.
    m_DecryptedSize = m_CipherSize;
    ReadPlain(m_CipherSize - kBlock, last);
    // The last byte tells the padding's length, 1 to 16, and each padding byte must repeat it. An
    // 8-byte body fills its block with eight bytes of value 8, so the decrypted size becomes 16 -
    // 8 = 8.
    const std::uint8_t pad = last[kBlock - 1];
    if (pad == 0 || pad > kBlock)
        return false;
    for (std::uint64_t i = kBlock - pad; i < kBlock; ++i)
        if (last[i] != pad)
            return false;
    m_DecryptedSize = m_CipherSize - pad;
    return true;
}

void PZCStreamReader::ReadIndex() {
    std::uint64_t offset = 0;
    const auto count = [this, &offset] {
        const auto n = static_cast<std::int32_t>(ReadInt(offset));
        if (n <= 0)
            return std::uint64_t{0};
        // Each entry takes 8 bytes at least, so a damaged count fails at once.
        if (static_cast<std::uint64_t>(n) * 2 * kIntSize > m_PlainSize - offset)
            throw std::out_of_range("The container announces more entries than it holds");
        return static_cast<std::uint64_t>(n);
    };
    // The count is read once, in the loop's initialiser. The second loop's count is read after
    // this loop has ended, when the offset stands at the file list.
    for (std::uint64_t i = 0, n = count(); i < n; ++i) {
        std::string key = ReadText(offset);
        m_Values.Set(key, ReadText(offset));
    }
    std::unordered_map<std::string, std::size_t> seen;
    for (std::uint64_t i = 0, n = count(); i < n; ++i) {
        Entry entry;
        entry.Name = ReadText(offset);
        const auto size = static_cast<std::int32_t>(ReadInt(offset));
        // ReadInt leaves the offset at or before the body's end, so the subtraction cannot wrap.
        if (size < 0 || static_cast<std::uint64_t>(size) > m_PlainSize - offset)
            throw std::out_of_range("The container ends before a field it announces");
        entry.Offset = offset;
        entry.Size = static_cast<std::uint64_t>(size);
        // The content is skipped without being decrypted; the entry just notes where it lies.
        offset += entry.Size;
        // A name given twice keeps its first place and its last content, as the in-memory reader does.
        if (const auto found = seen.find(entry.Name); found != seen.end())
            m_Files[found->second] = std::move(entry);
        else {
            // The name is recorded before the entry is moved from, and the size before the push is
            // the index the entry will get.
            seen.emplace(entry.Name, m_Files.size());
            m_Files.push_back(std::move(entry));
        }
    }
    // Leftover bytes are refused, matching the final check in PZCFile::ReadUnsealed; the exception
    // makes Read return false.
    if (offset != m_PlainSize)
        throw std::out_of_range("The container's body does not end where its length says");
}

void PZCStreamReader::Copy(const Entry& entry,
                           const std::function<void(std::span<const std::uint8_t>)>& sink) const {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, entry.Size));
    // Both buffers serve every piece, so memory use does not grow with the entry's size once it
    // exceeds a piece.
    std::vector<std::uint8_t> piece(size), scratch;
    for (std::uint64_t done = 0; done < entry.Size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, entry.Size - done));
        ReadPlain(entry.Offset + done, std::span(piece).first(n), scratch);
        // The span is valid only during the call, because the next piece overwrites it. An empty
        // entry never reaches the sink.
        sink(std::span(piece).first(n));
        done += n;
    }
}

void PZCStreamReader::ReadPlain(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::vector<std::uint8_t> scratch;
    ReadPlain(offset, out, scratch);
}

void PZCStreamReader::ReadPlain(std::uint64_t offset, std::span<std::uint8_t> out,
                                std::vector<std::uint8_t>& scratch) const {
    // Either size can be the larger: the padding check reads beyond the plain length, and a body
    // may claim more bytes than were decrypted.
    if (offset > std::max(m_PlainSize, m_DecryptedSize) ||
        out.size() > std::max(m_PlainSize, m_DecryptedSize) - offset)
        throw std::out_of_range("The container ends before a field it announces");
    const std::uint64_t end = offset + out.size();
    const std::uint64_t decryptedEnd = std::min(end, m_DecryptedSize);
    if (offset < decryptedEnd) {
        // The blocks that hold the bytes, after the one that serves as their IV.
        const std::uint64_t first = offset / kBlock;
        // Ten bytes from offset 20 end at 30, so first and last are both 29 / 16 = 1: one block is
        // decrypted, with block 0 read as its IV.
        const std::uint64_t last = (decryptedEnd - 1) / kBlock;
        const std::uint64_t blocks = last - first + 1;
        scratch.resize((blocks + 1) * kBlock);
        const std::span<std::uint8_t> iv = std::span(scratch).first(kBlock);
        const std::span<std::uint8_t> cipher = std::span(scratch).subspan(kBlock, blocks * kBlock);
        // In CBC each block is combined with the ciphertext block before it, which lets decryption
        // start in the middle; block 0 has none and takes the file's IV.
        if (first > 0)
            ReadAt(m_CipherStart + (first - 1) * kBlock, iv);
        else
            std::copy(m_IV.begin(), m_IV.end(), iv.begin());
        ReadAt(m_CipherStart + first * kBlock, cipher);
        // Padding is off because most ranges end inside the body, and ReadLayout has already
        // excluded the real padding from the decrypted size.
        engine::AesTransform decryptor(engine::AesTransform::Direction::Decrypt, m_Key, iv,
                                       engine::AesTransform::Padding::None);
        if (decryptor.Update(cipher, cipher.data()) != cipher.size())
            throw std::runtime_error("AES-CBC gave fewer bytes than it took");
        // Drops the bytes ahead of the wanted ones in the first block: for offset 20, copying
        // starts 20 - 16 = 4 bytes in.
        std::copy_n(cipher.begin() + static_cast<std::ptrdiff_t>(offset - first * kBlock),
                    decryptedEnd - offset, out.begin());
    }
    // Past the decrypted bytes the body reads as zeros.
    if (decryptedEnd < end)
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(std::max(decryptedEnd, offset) - offset),
                  out.end(), std::uint8_t{0});
}

std::uint32_t PZCStreamReader::ReadInt(std::uint64_t& offset) const {
    std::uint8_t bytes[kIntSize];
    // Testing the size first keeps the subtraction from wrapping for a body under four bytes. The
    // limit is the plain length, which is stricter than the one in ReadPlain.
    if (kIntSize > m_PlainSize || offset > m_PlainSize - kIntSize)
        throw std::out_of_range("The container ends before a field it announces");
    ReadPlain(offset, bytes);
    offset += kIntSize;
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::string PZCStreamReader::ReadText(std::uint64_t& offset) const {
    const auto length = static_cast<std::int32_t>(ReadInt(offset));
    // Checked before the string is allocated, so a wrong length cannot ask for more memory than
    // the body's size.
    if (length < 0 || static_cast<std::uint64_t>(length) > m_PlainSize - offset)
        throw std::out_of_range("The container ends before a field it announces");
    std::string text(static_cast<std::size_t>(length), '\0');
    ReadPlain(offset, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
    offset += text.size();
    return text;
}

void PZCStreamReader::ReadAt(std::uint64_t at, std::span<std::uint8_t> out) const {
    while (!out.empty()) {
        // A read may return fewer bytes than asked for, hence the loop. The position is passed
        // along, so the descriptor's own file position plays no part and calls may come in any
        // order.
        const ssize_t n = ::pread(m_Fd, out.data(), out.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error(m_Path.string() + ": " + std::strerror(errno));
        // End of file before the span is full, for example when the file was shortened after its
        // size was taken; without this test the loop would not end.
        if (n == 0)
            throw std::out_of_range(m_Path.string() + ": the file ends early");
        out = out.subspan(static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
}
