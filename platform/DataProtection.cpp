#include "platform/DataProtection.h"

#include "platform/AppPaths.h"
#include "platform/FileDescriptor.h"
#include "platform/FullIo.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;
// Encoding and decoding must use the same variant, or stored values no longer decode.
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;
// Far above any password; bounds what a hostile settings file can make us decode.
constexpr size_t kMaxProtectedChars = 64 * 1024;

// The key in memory for one call only, wiped when it goes.
struct Key
{
    // Uninitialised until readKeyFile or createKeyFile fills it; use it only after one of them has
    // succeeded.
    unsigned char bytes[kKeyBytes];
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

// A byte buffer that wipes itself, for plain text and key material.
struct WipedBuffer
{
    // The size is fixed here. Growing the vector later could move the data and leave an unwiped
    // copy behind.
    explicit WipedBuffer(size_t size)
        : bytes(size)
    { }
    ~WipedBuffer() { sodium_memzero(bytes.data(), bytes.size()); }
    std::vector<unsigned char> bytes;
};

// Missing is kept apart from Refused because only a missing file may lead to a new key. A refused
// one stops ProtectText with its reason.
enum class KeyState { Read, Missing, Refused };

struct KeyRead
{
    KeyState state;
    std::string reason; // UTF-8, when refused
};

std::string keyFileError(const char* whatUtf8, const std::filesystem::path& file, const std::string& reasonUtf8)
{
    return Utf8ToAnsi(std::string(whatUtf8) + file.string() + " (" + reasonUtf8 + ")");
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

void initSodium()
{
    if (sodium_init() < 0) {
        throw PollinatorError(Utf8ToAnsi(u8"无法初始化加密库 libsodium"));
    }
}

// Only this user's own private regular file of exactly the key's size is a key: a symbolic link,
// a file someone else owns or may read, or one of another size is refused, never repaired.
KeyRead readKeyFile(const std::filesystem::path& file, Key& key)
{
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return {KeyState::Missing, {}};
        }
        if (errno == ELOOP) {
            return {KeyState::Refused, u8"它是符号链接"};
        }
        return {KeyState::Refused, systemReason(errno)};
    }
    struct stat info
    { };
    if (::fstat(fd.get(), &info) != 0) {
        return {KeyState::Refused, systemReason(errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {KeyState::Refused, u8"它不是普通文件"};
    }
    if (info.st_uid != ::geteuid()) {
        return {KeyState::Refused, u8"它属于其他用户"};
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return {KeyState::Refused, u8"其他用户可以访问它, 权限应为 0600"};
    }
    if (info.st_size != static_cast<off_t>(kKeyBytes) || ReadFully(fd.get(), key.bytes, kKeyBytes).count != kKeyBytes) {
        return {KeyState::Refused, u8"文件已损坏"};
    }
    return {KeyState::Read, {}};
}

// Creates each missing folder on the way with mode 0700.
void makePrivateFolder(const std::filesystem::path& folder)
{
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // Folders that exist answer EEXIST and keep the mode they have.
        if (::mkdir(partial.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            throw PollinatorError(keyFileError(u8"无法创建密钥文件夹: ", partial, systemReason(errno)));
        }
    }
}

// 0 once the key is in the private file and on the disk, else the error that stopped it.
int writeKeyTo(int fd, const Key& key)
{
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        return errno;
    }
    const int writeError = WriteFully(fd, key.bytes, kKeyBytes).error;
    if (writeError != 0) {
        return writeError;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Written to a temporary file first and linked into place, so that no reader ever sees half a key
// and two programs starting at once agree on one key.
void createKeyFile(const std::filesystem::path& file, Key& key)
{
    makePrivateFolder(file.parent_path());
    std::string temporary = (file.parent_path() / ".proxy-password.key.XXXXXX").string();
    const FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        throw PollinatorError(keyFileError(u8"无法创建密钥文件: ", file, systemReason(errno)));
    }
    randombytes_buf(key.bytes, kKeyBytes);
    const int writeError = writeKeyTo(fd.get(), key);
    const bool written = writeError == 0;
    const bool linked = written && ::link(temporary.c_str(), file.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!written) {
        throw PollinatorError(keyFileError(u8"无法写入密钥文件: ", file, systemReason(writeError)));
    }
    if (linked) {
        return;
    }
    if (linkError != EEXIST) {
        throw PollinatorError(keyFileError(u8"无法创建密钥文件: ", file, systemReason(linkError)));
    }
    // Another instance made the key meanwhile: use that one.
    const KeyRead read = readKeyFile(file, key);
    if (read.state != KeyState::Read) {
        throw PollinatorError(keyFileError(u8"无法使用密钥文件: ", file, read.reason));
    }
}

void loadOrCreateKey(Key& key)
{
    const std::filesystem::path file = ProtectionKeyFile();
    const KeyRead read = readKeyFile(file, key);
    if (read.state == KeyState::Missing) {
        createKeyFile(file, key);
    } else if (read.state == KeyState::Refused) {
        throw PollinatorError(keyFileError(u8"无法使用密钥文件: ", file, read.reason));
    }
}

bool hasPrefix(const std::string& text)
{
    // sizeof counts the terminating zero, hence the - 1. substr shortens itself for text smaller
    // than the prefix.
    return std::string_view(text).substr(0, sizeof kProtectedPrefix - 1) == kProtectedPrefix;
}

} // namespace

std::filesystem::path ProtectionKeyFile()
{
    return UserConfigFolder() / "proxy-password.key";
}

std::string ProtectText(const std::string& plain)
{
    // Returned before any key is loaded, so an empty text creates no key file.
    if (plain.empty()) {
        return std::string();
    }
    initSodium();
    Key key;
    loadOrCreateKey(key);

    // Layout: nonce (24 bytes), authentication tag (16), ciphertext as long as the text. Five
    // characters give 45 bytes, which become 60 base64 characters.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = sealed.data();
    // Fresh for each call, as a nonce must not repeat under one key. Protecting the same text
    // twice therefore gives different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key.bytes);

    std::string encoded(sodium_base64_encoded_len(sealed.size(), kBase64), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), sealed.data(), sealed.size(), kBase64);
    // The encoded length includes a terminating zero, which is cut off here: 61 becomes 60.
    encoded.resize(std::strlen(encoded.c_str()));
    return kProtectedPrefix + encoded;
}

UnprotectedText UnprotectText(const std::string& stored)
{
    if (!hasPrefix(stored)) {
        return {stored, false};
    }
    const UnprotectedText undecryptable{std::string(), true};
    const std::string_view encoded = std::string_view(stored).substr(sizeof kProtectedPrefix - 1);
    if (encoded.size() > kMaxProtectedChars || sodium_init() < 0) {
        return undecryptable;
    }
    // One spare byte keeps the buffer's address valid for an empty value.
    std::vector<unsigned char> sealed(encoded.size() + 1);
    size_t sealedSize = 0;
    const char* end = nullptr;
    // With an end pointer given, decoding stops at the first foreign character without failing, so
    // end must be compared too. The minimum of 40 bytes keeps the size subtractions below from
    // wrapping around.
    if (sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(), nullptr, &sealedSize, &end,
                          kBase64)
            != 0
        || end != encoded.data() + encoded.size()
        || sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return undecryptable;
    }
    Key key;
    // A missing key is not created here, since a new one could not open text sealed with the old.
    if (readKeyFile(ProtectionKeyFile(), key).state != KeyState::Read) {
        return undecryptable;
    }
    const unsigned char* nonce = sealed.data();
    const size_t cipherSize = sealedSize - crypto_secretbox_NONCEBYTES;
    // One spare byte keeps the buffer's address valid for an empty secret.
    WipedBuffer plain(cipherSize - crypto_secretbox_MACBYTES + 1);
    // Verifies the tag before decrypting, so a different key or altered data ends here rather than
    // yielding garbage.
    if (crypto_secretbox_open_easy(plain.bytes.data(), nonce + crypto_secretbox_NONCEBYTES, cipherSize, nonce,
                                   key.bytes)
        != 0) {
        return undecryptable;
    }
    // Leaves out the spare byte: 45 sealed bytes give a cipherSize of 21, a buffer of 6 and a text
    // of 5.
    return {std::string(plain.bytes.begin(), plain.bytes.end() - 1), false};
}

void WipeText(std::string& secret)
{
    // clear() alone only resets the length and would leave the characters in memory.
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}
