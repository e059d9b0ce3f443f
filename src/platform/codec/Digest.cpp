/*
 * Hashes bytes or turns them into Base64 through GLib, passing each newly allocated C string to
 * one helper.
 */
#include "platform/codec/Digest.h"

#include <glib.h>
#include <memory>

namespace zorbel::platform {
namespace {

// The result is copied out before the temporary owner frees the text.
std::string adopt(char* text) {
    return std::unique_ptr<char, decltype(&g_free)>(text, g_free).get();
}

} // namespace

std::string md5Hex(ByteView bytes) {
    return adopt(g_compute_checksum_for_data(G_CHECKSUM_MD5, bytes.data(), bytes.size()));
}

std::string sha1Hex(ByteView bytes) {
    return adopt(g_compute_checksum_for_data(G_CHECKSUM_SHA1, bytes.data(), bytes.size()));
}

std::string encodeBase64(ByteView bytes) {
    return adopt(g_base64_encode(bytes.data(), bytes.size()));
}

} // namespace zorbel::platform
