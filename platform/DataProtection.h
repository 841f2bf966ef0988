#pragma once

#include <filesystem>
#include <string>

// Protects a secret (the proxy password) for the settings file, with a random key that only this
// user can read: libsodium secretbox, key file `proxy-password.key` of mode 0600 in the user's
// config folder (mode 0700). The protected text is kProtectedPrefix followed by base64 of nonce
// and ciphertext; any other text is taken as a plain, unprotected secret.

inline constexpr char kProtectedPrefix[] = "PLNSB1:";

// Where the key lives: UserConfigFolder()/proxy-password.key.
std::filesystem::path ProtectionKeyFile();

// The protected text of `plain`; the empty secret stays empty, since there is nothing to hide.
// Makes the key on first use. Throws PollinatorError when the key file is missing and cannot be
// made, or is not this user's private regular file of the right size.
std::string ProtectText(const std::string& plain);

struct UnprotectedText
{
    std::string text;
    // The text was in the protected form but could not be turned back: another user's or a lost
    // key, a damaged value. `text` is then empty.
    bool undecryptable = false;
};

// Never throws: a protected value that does not decrypt reads as empty and says so.
UnprotectedText UnprotectText(const std::string& stored);

// Overwrites the bytes of a secret before the string lets go of them.
void WipeText(std::string& secret);
