/*
 * Turns one command line into one run that makes a key or packs, lists or extracts a container.
 * Run parses the words and picks the command; each command first checks its arguments with Expect,
 * then builds a cipher from the key file if it needs one. Contents travel as byte vectors between
 * the disk and PZCFile, which packs and unpacks them with that cipher. Helpers and commands report
 * failure by throwing ToolError or UsageError, and Run alone turns these into error text and an
 * exit status.
 */
#include "tools/PzcTool.h"

#include "engine/AssetFiles.h"
#include "engine/AtomicFile.h"
#include "engine/BoundedFile.h"
#include "engine/crypto/AesCipher.h"
#include "engine/crypto/CryptoError.h"
#include "engine/ui/Utf8.h"
#include "tools/PZCFile.h"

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

// Keys, containers and files to pack are all read through here, so kContainerLimit bounds each of
// them.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::string error;
    auto bytes = engine::BoundedFile::ReadBytes(path, engine::BoundedFile::kContainerLimit, &error);
    if (!bytes)
        throw ToolError(path + ": " + error);
    // *bytes is not itself a local variable, so without the move the return would copy the whole
    // content.
    return std::move(*bytes);
}

// The default mode lets every user read the result; a key needs a narrower one, which NewKey
// passes as 0600. The view carries its length, so zero bytes inside the data do not cut it short.
void WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes, unsigned mode = 0644) {
    std::string problem;
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!engine::AtomicFile::Write(path, content, &problem, mode))
        throw ToolError(path.string() + ": " + problem);
}

engine::AesCipher CipherFromKeyFile(const std::string& path) {
    const std::vector<std::uint8_t> key = ReadWholeFile(path);
    // Checked before SetKey so that the error can name the file and its size: a 32-byte key with a
    // newline added by an editor holds 33 bytes and is refused here.
    if (!engine::AesCipher::IsValidKeyLength(key.size()))
        throw ToolError(path + ": a key file holds 16, 24 or 32 bytes, this one holds " +
                        std::to_string(key.size()));
    engine::AesCipher cipher;
    cipher.SetKey(key);
    return cipher;
}

// NAME=VALUE, split at the first '='.
std::pair<std::string, std::string> SplitAssignment(const std::string& flag, const std::string& text) {
    // 'a=b=c' gives the name 'a' and the value 'b=c', so a value or path may contain '=' but a
    // name cannot. 'a=' gives an empty value.
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        throw UsageError(flag + " wants NAME=VALUE, got '" + PzcTool::Printable(text) + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

PZCFile ReadContainer(const std::string& path, const engine::AesCipher& keyCipher) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    // Deserialize gets a copy, which leaves the caller's cipher as it was. Its false does not tell
    // a wrong key from damage, so the message names both.
    engine::AesCipher cipher = keyCipher;
    PZCFile pzc;
    if (!pzc.Deserialize(bytes, cipher))
        throw ToolError(path + ": not a readable container (wrong key or damaged file)");
    return pzc;
}

} // namespace

// The words of the command line, sorted but not yet judged: Parse knows the options, Expect knows
// which of them a command takes. An empty KeyFile or Output stands for an option that was not
// given.
struct PzcTool::Arguments {
    std::string Command;
    std::string KeyFile;
    std::string Output;
    std::vector<std::string> Values;
    std::vector<std::string> Files;
    std::vector<std::string> Positional;

    static Arguments Parse(const std::vector<std::string>& args) {
        if (args.empty())
            throw UsageError("no command given");
        Arguments parsed;
        parsed.Command = args[0];
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // Takes the next word whatever it looks like and moves i past it: in '--key -o' the
            // key file is named '-o'. arg was bound before i moved, so it still refers to the
            // option.
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size())
                    throw UsageError(arg + " needs a value");
                return args[++i];
            };
            // A repeated --key or -o replaces the earlier one, while --value and --file collect in
            // the order given. A lone '-' and an empty word end up as positional arguments,
            // because the unknown-option test wants more than one character.
            if (arg == "--key")
                parsed.KeyFile = value();
            else if (arg == "-o")
                parsed.Output = value();
            else if (arg == "--value")
                parsed.Values.push_back(value());
            else if (arg == "--file")
                parsed.Files.push_back(value());
            else if (arg.size() > 1 && arg[0] == '-')
                throw UsageError("unknown option " + PzcTool::Printable(arg));
            else
                parsed.Positional.push_back(arg);
        }
        return parsed;
    }

    // Compares what the command wants with what was given, so a surplus option is refused just
    // like a missing one. Command goes into the messages unescaped, which is fine as long as Run
    // calls a command only after matching its exact name.
    void Expect(std::size_t positional, bool key, bool output) const {
        if (Positional.size() != positional)
            throw UsageError(Command + " takes " + std::to_string(positional) + " file argument" +
                             (positional == 1 ? "" : "s"));
        if (key != !KeyFile.empty())
            throw UsageError(Command + (key ? " needs --key FILE" : " takes no --key"));
        if (output != !Output.empty())
            throw UsageError(Command + (output ? " needs -o OUT.pzc" : " takes no -o"));
        if (Command != "pack" && (!Values.empty() || !Files.empty()))
            throw UsageError(Command + " takes no --value or --file");
    }
};

std::string PzcTool::Usage() {
    return "usage: fragmora-pzc new-key FILE\n"
           "       fragmora-pzc pack --key FILE -o OUT.pzc [--value NAME=TEXT]... [--file NAME=PATH]...\n"
           "       fragmora-pzc list --key FILE IN.pzc\n"
           "       fragmora-pzc extract --key FILE IN.pzc DIR";
}

int PzcTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        const Arguments arguments = Arguments::Parse(args);
        if (arguments.Command == "new-key")
            return NewKey(arguments, out);
        if (arguments.Command == "pack")
            return Pack(arguments, out);
        if (arguments.Command == "list")
            return ListCommand(arguments, out);
        if (arguments.Command == "extract")
            return Extract(arguments, out);
        throw UsageError("unknown command " + Printable(arguments.Command));
    } catch (const UsageError& error) {
        // UsageError is a std::exception too, so its handler has to come first; behind the general
        // one it would not be reached, and bad arguments would return 1 without the usage.
        err << "fragmora-pzc: " << error.what() << "\n" << Usage() << "\n";
        return 2;
    } catch (const std::exception& error) {
        err << "fragmora-pzc: " << error.what() << "\n";
        return 1;
    }
}

int PzcTool::NewKey(const Arguments& arguments, std::ostream& out) {
    arguments.Expect(1, false, false);
    const fs::path file = arguments.Positional[0];
    // symlink_status does not follow links, so a link with a missing target also counts as
    // existing. If the status cannot be read, the type is not not_found either and the command
    // stops, which is why the error code can be ignored.
    std::error_code ignored;
    // Replacing a key would make every container made with it unreadable.
    if (fs::symlink_status(file, ignored).type() != fs::file_type::not_found)
        throw ToolError(file.string() + " already exists; a key is never overwritten");
    std::vector<std::uint8_t> key(32);
    engine::AesCipher::RandomBytes(key);
    WriteWholeFile(file, key, 0600);
    out << "Wrote a new 32-byte key to " << file.string() << "\n";
    return 0;
}

int PzcTool::Pack(const Arguments& arguments, std::ostream& out) {
    arguments.Expect(0, true, true);
    const engine::AesCipher cipher = CipherFromKeyFile(arguments.KeyFile);
    PZCFile pzc;
    for (const std::string& text : arguments.Values) {
        auto [name, value] = SplitAssignment("--value", text);
        if (pzc.KeyValueStorage.Contains(name))
            throw UsageError("the value " + Printable(name) + " is given twice");
        pzc.KeyValueStorage.Set(name, value);
    }
    for (const std::string& text : arguments.Files) {
        auto [name, path] = SplitAssignment("--file", text);
        // Checked before the read, so a repeated name fails without opening its file.
        if (pzc.FileStorage.Contains(name))
            throw UsageError("the file " + Printable(name) + " is given twice");
        pzc.FileStorage.Set(name, ReadWholeFile(path));
    }
    // All input has been read and checked by now; a failure further up leaves an existing output
    // file untouched.
    const std::vector<std::uint8_t> bytes = pzc.Serialize(cipher);
    WriteWholeFile(arguments.Output, bytes);
    out << "Wrote " << arguments.Output << ": " << pzc.KeyValueStorage.Count() << " values, "
        << pzc.FileStorage.Count() << " files, " << bytes.size() << " bytes\n";
    return 0;
}

int PzcTool::ListCommand(const Arguments& arguments, std::ostream& out) {
    arguments.Expect(1, true, false);
    const engine::AesCipher cipher = CipherFromKeyFile(arguments.KeyFile);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(arguments.Positional[0]);
    std::string error;
    // List takes the raw key and sets up its own cipher; the one above serves to check the key
    // file's length and hold the key.
    if (!List(bytes, cipher.Key(), out, error))
        throw ToolError(arguments.Positional[0] + ": " + error);
    return 0;
}

// Nothing goes to out until the container has been read, so a false result comes without a partial
// listing.
bool PzcTool::List(std::span<const std::uint8_t> container, std::span<const std::uint8_t> key,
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
    out << pzc.KeyValueStorage.Count() << " values\n";
    // The size counts stored bytes, not shown characters: a value of the single byte 0x1b is
    // listed as '(1 bytes) = \x1b'.
    for (const auto& entry : pzc.KeyValueStorage)
        out << "  " << Printable(entry.Key) << " (" << entry.Value.size()
            << " bytes) = " << Printable(entry.Value) << "\n";
    out << pzc.FileStorage.Count() << " files\n";
    for (const auto& entry : pzc.FileStorage)
        out << "  " << Printable(entry.Key) << " (" << entry.Value.size() << " bytes)\n";
    return true;
}

int PzcTool::Extract(const Arguments& arguments, std::ostream& out) {
    arguments.Expect(2, true, false);
    const engine::AesCipher cipher = CipherFromKeyFile(arguments.KeyFile);
    // Must outlive targets, which points at the file contents in here instead of copying them.
    const PZCFile pzc = ReadContainer(arguments.Positional[0], cipher);
    const fs::path dir = arguments.Positional[1];
    // Every name is checked before anything is written.
    std::vector<std::pair<fs::path, const std::vector<std::uint8_t>*>> targets;
    for (const auto& entry : pzc.FileStorage) {
        auto path = ExtractPath(dir, entry.Key);
        if (!path)
            throw ToolError(arguments.Positional[0] + ": the stored name '" + Printable(entry.Key) +
                            "' would leave " + dir.string() + "; nothing extracted");
        targets.emplace_back(*path, &entry.Value);
    }
    // A failure in this loop ends the command but leaves the files already written in place.
    // create_directories reports no problem for a directory that exists.
    for (const auto& [path, content] : targets) {
        std::error_code problem;
        fs::create_directories(path.parent_path(), problem);
        if (problem)
            throw ToolError(path.parent_path().string() + ": " + problem.message());
        WriteWholeFile(path, *content);
        out << "Wrote " << path.string() << " (" << content->size() << " bytes)\n";
    }
    return 0;
}

// Builds the path one part at a time and tests each step: for 'a/b/c' these are dir/a, dir/a/b and
// dir/a/b/c, so a link in the last place is refused as well. dir itself is not tested.
std::optional<fs::path> PzcTool::ExtractPath(const fs::path& dir, std::string_view name) {
    if (!engine::AssetFiles::IsSafeName(name))
        return std::nullopt;
    fs::path path = dir;
    fs::path relative{std::string(name)};
    for (const fs::path& part : relative) {
        // A trailing slash yields an empty last part; skipping it makes 'a/' end as dir/a.
        if (part == "." || part.empty())
            continue;
        path /= part;
        // A part that does not exist yet has the type not_found, which is no link, so names in new
        // directories pass.
        std::error_code ignored;
        if (fs::is_symlink(fs::symlink_status(path, ignored)))
            return std::nullopt;
    }
    // No part was added, as for the name '.', and a file cannot be written over the directory
    // itself.
    if (path == dir)
        return std::nullopt;
    return path;
}

std::string PzcTool::Printable(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string shown;
    auto escape = [&shown](std::string_view bytes) {
        for (char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            // High four bits first, then the low four: 0x1b gives digits[1] and digits[11], shown
            // as \x1b.
            shown += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const char32_t codePoint = engine::Utf8::Next(text, at);
        const std::string_view bytes = text.substr(start, at - start);
        // A correctly stored U+FFFD also decodes to kReplacement; its UTF-8 form is EF BF BD, so
        // comparing the bytes keeps it as text and escapes only broken input.
        const bool malformed = codePoint == engine::Utf8::kReplacement && bytes != "\xEF\xBF\xBD";
        // The second range is DEL and the C1 controls: U+0085, stored as C2 85, is shown as
        // \xc2\x85.
        const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
        // Backslashes are doubled to keep escapes unambiguous: the four typed characters \x1b
        // appear as \\x1b, the control byte as \x1b.
        if (malformed || control)
            escape(bytes);
        else if (codePoint == '\\')
            shown += "\\\\";
        else
            shown.append(bytes);
    }
    return shown;
}
