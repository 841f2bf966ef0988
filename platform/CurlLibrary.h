#pragma once

#include <curl/curl.h>
#include <string>

// The libcurl functions the engines call, taken from libcurl when it is first needed rather than linked: libcurl
// and the thirty-odd libraries it brings (TLS, Kerberos, LDAP, SSH, compression) are then loaded and relocated by a
// run that sends, not by every start of the program. The header stays for libcurl's types and constants.
struct CurlLibrary
{
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
};

// The file loaded by default, found the way the dynamic linker finds any library.
extern const char kCurlLibraryFile[];

// libcurl, loaded and set up (curl_global_init) by the first call from any thread; later calls return the same
// functions. When it cannot be loaded (missing, not a library, a function absent) the call throws PollinatorError
// with the message the user sees, naming the file and the reason, and the next call tries again.
const CurlLibrary& Curl();

// Tests: the library is taken from `file` from now on; an empty name restores kCurlLibraryFile. A library once
// loaded stays loaded, since handles made from it may still be in use.
void SetCurlLibraryFile(const std::string& file);
