/*
 * Runs the command line that makes keys and packs, lists and extracts containers. Run parses the
 * arguments, passes them to one command and turns exceptions into exit codes: 2 with the usage
 * text for bad arguments, 1 for other failures. Each command starts with Expect, which settles
 * that the arguments it goes on to use are there. Packing and extracting go through the stream
 * classes, so large files are not held whole, while listing loads the container into memory. Pack
 * and Extract both check the entry names before they write anything.
 */
#include "tools/PZCTool.h"

#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/crypto/AesCipher.h"
#include "engine/crypto/CryptoError.h"
#include "engine/ui/Utf8.h"
#include "tools/ContainerNames.h"
#include "tools/PZCFile.h"
#include "tools/PZCStreamReader.h"
#include "tools/PZCStreamWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A failure that ends the command with one error line.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bad arguments: an error line and the usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounded by the container limit for key files too, so a wrong path cannot fill memory without
// end.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::string error;
    auto bytes = engine::BoundedFile::ReadBytes(path, engine::BoundedFile::kContainerLimit, &error);
    if (!bytes)
        throw ToolError(path + ": " + error);
    return std::move(*bytes);
}

void WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes, unsigned mode = 0644) {
    std::string problem;
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!engine::AtomicFile::Write(path, content, &problem, mode))
        throw ToolError(path.string() + ": " + problem);
}

// The key is the file's raw bytes, with no text decoding: a 32-byte key followed by a newline
// counts 33 and is refused. The length is checked here so that the message can name the file.
engine::AesCipher CipherFromKeyFile(const std::string& path) {
    const std::vector<std::uint8_t> key = ReadWholeFile(path);
    if (!engine::AesCipher::IsValidKeyLength(key.size()))
        throw ToolError(path + ": a key file holds 16, 24 or 32 bytes, this one holds " +
                        std::to_string(key.size()));
    engine::AesCipher cipher;
    cipher.SetKey(key);
    return cipher;
}

// NAME=VALUE, split at the first '='.
std::pair<std::string, std::string> SplitAssignment(const std::string& flag, const std::string& text) {
    // Later equals signs belong to the value: a=b=c gives a and b=c. An empty name or value passes
    // here.
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        throw UsageError(flag + " wants NAME=VALUE, got '" + PZCTool::Printable(text) + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// A PZC1 container reads, but nothing tells whether its bytes are the ones that were packed.
void WarnIfUnauthenticated(const std::string& path, std::optional<PZCFile::Format> format,
                           std::ostream& err) {
    // A missing format compares unequal to Legacy, so it prints nothing.
    if (format == PZCFile::Format::Legacy)
        err << "fragmora-pzc: warning: " << path
            << " is an old PZC1 container, which carries no check against damage or tampering\n";
}

// A stored file written in pieces as they are decrypted, replacing the old one atomically.
void ExtractEntry(const PZCStreamReader& reader, const PZCStreamReader::Entry& entry, const fs::path& path) {
    // Pieces are appended without a sync and one sync follows at the end. When Copy or an append
    // throws, Commit is never reached and the target is not replaced.
    engine::AtomicFile out(path);
    reader.Copy(entry, [&out](std::span<const std::uint8_t> piece) {
        out.Append({reinterpret_cast<const char*>(piece.data()), piece.size()}, false);
    });
    out.Append({}, true);
    std::string problem;
    if (!out.Commit(&problem))
        throw ToolError(path.string() + ": " + problem);
    out.SyncDirectory();
}

std::string NameProblemText(const ContainerNames::Problem& problem) {
    const std::string name = "'" + PZCTool::Printable(problem.Name) + "'";
    const std::string other = "'" + PZCTool::Printable(problem.Other) + "'";
    switch (problem.What) {
    case ContainerNames::Problem::Kind::Unsafe:
        return "the file name " + name + " would leave the folder it is extracted into";
    case ContainerNames::Problem::Kind::Duplicate:
        // Two entries may differ as text and still lead to one file, so the message shows both
        // spellings in that case.
        return problem.Name == problem.Other
                   ? "the file " + name + " is given twice"
                   : "the file names " + name + " and " + other + " name the same file";
    case ContainerNames::Problem::Kind::FileAndFolder:
        return "the file " + name + " would also be the folder of " + other;
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return {};
}

// Why a checked name cannot be written below dir: something in the way that is not a folder, or a
// target that is not a regular file. Looked at for every entry before anything is written.
std::optional<std::string> Obstacle(const fs::path& dir, const std::string& normalizedName) {
    std::error_code ignored;
    // The status is that of a link itself, so a symbolic link is neither folder nor regular file
    // and counts as an obstacle. The error can be ignored because a path that cannot be looked at
    // has a type that matches none of the accepted ones.
    const auto typeOf = [&ignored](const fs::path& path) { return fs::symlink_status(path, ignored).type(); };
    fs::path path = dir;
    // Each path is tested before the next part is added, so the last part is left for the file
    // test below. For out and a/b, the loop tests out and out/a as folders, then out/a/b is tested
    // as a file. Missing folders pass, as Extract creates them.
    for (const fs::path& part : fs::path(normalizedName)) {
        const fs::file_type type = typeOf(path);
        if (type != fs::file_type::not_found && type != fs::file_type::directory)
            return path.string() + " is in the way and is not a folder";
        path /= part;
    }
    const fs::file_type type = typeOf(path);
    if (type != fs::file_type::not_found && type != fs::file_type::regular)
        return path.string() + " exists and is not a regular file";
    return std::nullopt;
}

} // namespace

// The command line split up but not yet judged. An empty KeyFile or Output stands for an option
// that was not given, which is what Expect relies on.
struct PZCTool::Arguments {
    std::string Command;
    std::string KeyFile;
    std::string Output;
    std::vector<std::string> Values;
    std::vector<std::string> Files;
    std::vector<std::string> Positional;
    bool Legacy = false;

    // Options and positional arguments may be mixed in any order after the command. A repeated
    // --key or -o replaces the earlier one, while --value and --file add up. A lone dash is taken
    // as a positional argument.
    static Arguments Parse(const std::vector<std::string>& args) {
        if (args.empty())
            throw UsageError("no command given");
        Arguments parsed;
        parsed.Command = args[0];
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // Moves i on to the word it returns, so the main loop does not see that word again. It
            // is taken even when it begins with a dash: after --value, the word -o is the value.
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size())
                    throw UsageError(arg + " needs a value");
                return args[++i];
            };
            if (arg == "--key")
                parsed.KeyFile = value();
            else if (arg == "-o")
                parsed.Output = value();
            else if (arg == "--value")
                parsed.Values.push_back(value());
            else if (arg == "--file")
                parsed.Files.push_back(value());
            else if (arg == "--legacy")
                parsed.Legacy = true;
            else if (arg.size() > 1 && arg[0] == '-')
                throw UsageError("unknown option " + PZCTool::Printable(arg));
            else
                parsed.Positional.push_back(arg);
        }
        return parsed;
    }

    // A true flag makes the option required and a false one forbids it, so each command states its
    // exact form. An option given as an empty string counts as absent.
    void Expect(std::size_t positional, bool key, bool output) const {
        if (Positional.size() != positional)
            throw UsageError(Command + " takes " + std::to_string(positional) + " file argument" +
                             (positional == 1 ? "" : "s"));
        if (key != !KeyFile.empty())
            throw UsageError(Command + (key ? " needs --key FILE" : " takes no --key"));
        if (output != !Output.empty())
            throw UsageError(Command + (output ? " needs -o OUT.pzc" : " takes no -o"));
        if (Command != "pack" && (!Values.empty() || !Files.empty() || Legacy))
            throw UsageError(Command + " takes no --value, --file or --legacy");
    }
};

// Ends without a newline, which Run adds.
std::string PZCTool::Usage() {
    return "usage: fragmora-pzc new-key FILE\n"
           "       fragmora-pzc pack --key FILE -o OUT.pzc [--legacy]\n"
           "                         [--value NAME=TEXT]... [--file NAME=PATH]...\n"
           "       fragmora-pzc list --key FILE IN.pzc\n"
           "       fragmora-pzc extract --key FILE IN.pzc DIR";
}

int PZCTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        const Arguments arguments = Arguments::Parse(args);
        if (arguments.Command == "new-key")
            return NewKey(arguments, out);
        if (arguments.Command == "pack")
            return Pack(arguments, out);
        if (arguments.Command == "list")
            return ListCommand(arguments, out, err);
        if (arguments.Command == "extract")
            return Extract(arguments, out, err);
        throw UsageError("unknown command " + Printable(arguments.Command));
    } catch (const UsageError& error) {
        // This handler must stand before the one for std::exception, which is a base of UsageError
        // and would catch it with exit code 1. Commands throw UsageError too, for instance Pack
        // for a value given twice.
        err << "fragmora-pzc: " << error.what() << "\n" << Usage() << "\n";
        return 2;
    } catch (const std::exception& error) {
        err << "fragmora-pzc: " << error.what() << "\n";
        return 1;
    }
}

int PZCTool::NewKey(const Arguments& arguments, std::ostream& out) {
    arguments.Expect(1, false, false);
    const fs::path file = arguments.Positional[0];
    std::error_code ignored;
    // Replacing a key would make every container made with it unreadable.
    if (fs::symlink_status(file, ignored).type() != fs::file_type::not_found)
        throw ToolError(file.string() + " already exists; a key is never overwritten");
    std::vector<std::uint8_t> key(32);
    engine::AesCipher::RandomBytes(key);
    // Mode 0600 leaves the key readable and writable for its owner alone.
    WriteWholeFile(file, key, 0600);
    out << "Wrote a new 32-byte key to " << file.string() << "\n";
    return 0;
}

int PZCTool::Pack(const Arguments& arguments, std::ostream& out) {
    arguments.Expect(0, true, true);
    const engine::AesCipher cipher = CipherFromKeyFile(arguments.KeyFile);
    engine::OrderedMap<std::string, std::string> values;
    for (const std::string& text : arguments.Values) {
        auto [name, value] = SplitAssignment("--value", text);
        // Looked up before Set, so that a repeated name is an error instead of one value quietly
        // winning.
        if (values.Contains(name))
            throw UsageError("the value " + Printable(name) + " is given twice");
        values.Set(name, value);
    }
    std::vector<std::pair<std::string, std::string>> files;
    // These views point into the strings of files, so they are taken only after that vector is
    // complete. Growing it later could move its strings and leave the views dangling.
    std::vector<std::string_view> names;
    for (const std::string& text : arguments.Files)
        files.push_back(SplitAssignment("--file", text));
    for (const auto& [name, path] : files)
        names.push_back(name);
    // Refused here what extract would refuse, before any file is read.
    if (const auto problem = ContainerNames::Check(names))
        throw UsageError(NameProblemText(*problem));
    std::vector<PZCStreamWriter::Source> sources;
    for (const auto& [name, path] : files)
        sources.push_back({name, path});
    const PZCFile::Format format =
        arguments.Legacy ? PZCFile::Format::Legacy : PZCFile::Format::Authenticated;
    const std::uint64_t size = PZCStreamWriter::Write(arguments.Output, format, cipher, values, sources);
    out << "Wrote " << arguments.Output << ": " << values.Count() << " values, " << sources.size()
        << " files, " << size << " bytes\n";
    return 0;
}

int PZCTool::ListCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    arguments.Expect(1, true, false);
    const engine::AesCipher cipher = CipherFromKeyFile(arguments.KeyFile);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(arguments.Positional[0]);
    // List builds its own cipher from the key bytes, so it depends on no key file; the cipher
    // above serves to read and check that file.
    std::string error;
    if (!List(bytes, cipher.Key(), out, error))
        throw ToolError(arguments.Positional[0] + ": " + error);
    // Comes after a successful listing and goes to err, which keeps the output free of anything
    // but the list.
    WarnIfUnauthenticated(arguments.Positional[0], PZCFile::FormatOf(bytes), err);
    return 0;
}

// Nothing is written to out until the whole container has been read, so on false only error has
// changed. A key the cipher rejects is reported the same way instead of by an exception.
bool PZCTool::List(std::span<const std::uint8_t> container, std::span<const std::uint8_t> key,
                   std::ostream& out, std::string& error) {
    engine::AesCipher cipher;
    try {
        cipher.SetKey(key);
    } catch (const engine::CryptoError& problem) {
        error = problem.what();
        return false;
    }
    PZCFile pzc;
    if (!pzc.Deserialize(container, cipher)) {
        error = "not a readable container (wrong key or damaged file)";
        return false;
    }
    // Values are shown in full, files only by name and size.
    out << pzc.KeyValueStorage.Count() << " values\n";
    for (const auto& entry : pzc.KeyValueStorage)
        out << "  " << Printable(entry.Key) << " (" << entry.Value.size()
            << " bytes) = " << Printable(entry.Value) << "\n";
    out << pzc.FileStorage.Count() << " files\n";
    for (const auto& entry : pzc.FileStorage)
        out << "  " << Printable(entry.Key) << " (" << entry.Value.size() << " bytes)\n";
    return true;
}

int PZCTool::Extract(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    arguments.Expect(2, true, false);
    const engine::AesCipher cipher = CipherFromKeyFile(arguments.KeyFile);
    const std::string& container = arguments.Positional[0];
    PZCStreamReader reader(container);
    // Files and Format are used only after this succeeds. The reader stays alive to the end
    // because Copy decrypts the contents later.
    if (!reader.Read(cipher))
        throw ToolError(container + ": not a readable container (wrong key or damaged file)");
    WarnIfUnauthenticated(container, reader.Format(), err);
    const fs::path dir = arguments.Positional[1];
    // Every entry is checked before anything is written, so a refused one leaves nothing behind.
    std::vector<std::string_view> names;
    for (const auto& entry : reader.Files())
        names.push_back(entry.Name);
    if (const auto problem = ContainerNames::Check(names))
        throw ToolError(container + ": " + NameProblemText(*problem) + "; nothing extracted");
    // The pointers refer to entries inside the reader, so it must not be read again while they are
    // in use.
    std::vector<std::pair<fs::path, const PZCStreamReader::Entry*>> targets;
    for (const auto& entry : reader.Files()) {
        auto path = ExtractPath(dir, entry.Name);
        if (!path)
            throw ToolError(container + ": the stored name '" + Printable(entry.Name) + "' would leave " +
                            dir.string() + " through a symbolic link; nothing extracted");
        // The dereference relies on ExtractPath having returned a path, which it does only for a
        // name that Normalized accepts.
        if (const auto obstacle = Obstacle(dir, *ContainerNames::Normalized(entry.Name)))
            throw ToolError(container + ": " + *obstacle + "; nothing extracted");
        targets.emplace_back(*path, &entry);
    }
    // Writing starts only now, after the loop above has passed all entries. An I/O failure here
    // ends the command and leaves the files already extracted in place.
    for (const auto& [path, entry] : targets) {
        std::error_code problem;
        // Folders that exist already are no error.
        fs::create_directories(path.parent_path(), problem);
        if (problem)
            throw ToolError(path.parent_path().string() + ": " + problem.message());
        ExtractEntry(reader, *entry, path);
        out << "Wrote " << path.string() << " (" << entry->Size << " bytes)\n";
    }
    return 0;
}

// Gives no path when the name is refused or when a part below dir, the last included, is a
// symbolic link. With out and a/b it looks at out/a and then out/a/b. The folder dir itself is not
// tested here, and missing parts pass.
std::optional<fs::path> PZCTool::ExtractPath(const fs::path& dir, std::string_view name) {
    const std::optional<std::string> normalized = ContainerNames::Normalized(name);
    if (!normalized)
        return std::nullopt;
    fs::path path = dir;
    for (const fs::path& part : fs::path(*normalized)) {
        path /= part;
        std::error_code ignored;
        if (fs::is_symlink(fs::symlink_status(path, ignored)))
            return std::nullopt;
    }
    return path;
}

// Makes text fit for one line of a terminal: a newline becomes \x0a. A real backslash is doubled,
// so text that already contains \x0a shows as \\x0a and the two cannot be confused.
std::string PZCTool::Printable(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string shown;
    auto escape = [&shown](std::string_view bytes) {
        for (char c : bytes) {
            // A plain char may be negative, which would give a wrong index into digits. Byte 0x9b
            // gives the digits 9 and b.
            const auto byte = static_cast<unsigned char>(c);
            shown += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        // Next moves the position past the bytes it decoded; the loop needs that both to cut them
        // out and to end.
        const char32_t codePoint = engine::Utf8::Next(text, at);
        const std::string_view bytes = text.substr(start, at - start);
        // The decoder's replacement character marks bad bytes, but the text may also contain that
        // character itself, encoded as EF BF BD, and then it is shown unchanged.
        const bool malformed = codePoint == engine::Utf8::kReplacement && bytes != "\xEF\xBF\xBD";
        // The second range covers DEL and the controls up to U+009F. U+0085 is stored as two bytes
        // and comes out as \xc2\x85.
        const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
        if (malformed || control)
            escape(bytes);
        else if (codePoint == '\\')
            shown += "\\\\";
        else
            shown.append(bytes);
    }
    return shown;
}
