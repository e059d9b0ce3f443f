// The most that the app reads whole, lays out or keeps of each kind of thing, side by side. Every limit lies far above
// the largest real content, which each line gives, so that only hostile or broken input ever meets one.
#pragma once

#include <cstddef>

namespace zorbel::platform::limits {

constexpr std::size_t KiB = std::size_t{1} << 10U;
constexpr std::size_t MiB = std::size_t{1} << 20U;

// Files of the app's own, read whole. What is over its limit is not understood: it is set aside, or refused.

/// A store: progress, the language, the loading screen's character. A few kB.
constexpr std::size_t STORE_FILE = 1 * MiB;
/// The usage records that wait for an upload: about 420 kB at their most, 2000 records of some 210 bytes.
constexpr std::size_t RECORDS_FILE = 2 * MiB;
/// Play statistics: a few kB, growing by some 50 bytes a visit up to the newest 10000 visits, 500 kB. The creations'
/// index too, which lists a picture in some 40 bytes until it is uploaded.
constexpr std::size_t STATISTICS_FILE = 2 * MiB;
/// The operator's settings: under 1 kB.
constexpr std::size_t SETTINGS_FILE = 1 * MiB;
/// The journal of the files that are put in their places together as a pack is installed, with the folders that they
/// make: 14 kB at most. Room for every entry that a pack may have, each with a path of 1000 characters.
constexpr std::size_t STAGED_JOURNAL = 4 * MiB;

// Replies of servers, read whole.

/// An answer of a few bytes or lines: the permission to play, a push registration, an upload's acknowledgement.
constexpr std::size_t SHORT_REPLY = 64 * KiB;
/// A reply that carries data: promotional messages, a remote call's result; a few kB. Each is parsed into a tree of
/// many times its size, so it is held to what a text is.
constexpr std::size_t DATA_REPLY = 1 * MiB;
/// What a transfer takes in besides the body that it reads: the head of each reply, those of a redirect or of a
/// "100 Continue" among them; a redirect's body is never read. Some 5 kB at most: nine replies, eight of them
/// redirects, of a few hundred bytes each.
constexpr std::size_t REPLY_HEADS = 64 * KiB;

// A pack's files, and the installed data, read whole when loaded.

/// A sound: 190 kB at most, 47 kB in a pack. It is kept whole while its level plays, as are some 80 others.
constexpr std::size_t SOUND_FILE = 512 * KiB;
/// A picture: 93 kB at most. It is kept whole beside its pixels.
constexpr std::size_t PICTURE_FILE = 4 * MiB;
/// A picture's width and height, in pixels: 512 at most, the language's icon, which is kept for the whole run.
constexpr int PICTURE_SIDE = 2048;
/// What a PNG may still hold once its rows are read: the end of their compressed stream and its checksum, a few bytes,
/// with the heads of the chunks that they lie in. It is also the piece in which the rows' data is read, and what the
/// decoder inflates of the two, only to throw it away, is at most a thousand times as much: 2 MiB, some 3 ms.
constexpr std::size_t PNG_DATA_AFTER_ROWS = 1 * KiB;
/// The scans of a JPEG: 10 in a progressive one as it is usually written, one or one for each colour in a baseline one.
/// Each scan goes over the whole picture however few its bytes: at this limit, one of `PICTURE_SIDE` made of empty
/// scans decodes in some 0.1 s, as fast as a genuine progressive one of its size.
constexpr int PICTURE_SCANS = 100;
/// A text, XML or JSON: 31 kB at most. Parsed, it takes some 70 bytes a byte, so this bounds its tree too.
constexpr std::size_t TEXT_FILE = 128 * KiB;
/// A movie: 115 kB at most. It is XML, and its parsed tree is many times its size as a text's is.
constexpr std::size_t MOVIE_FILE = 2 * MiB;
/// A video.
constexpr std::size_t VIDEO_FILE = 256 * MiB;

// Language packs, as they are downloaded and installed.

/// A pack's download: 3.8 MB at most.
constexpr std::size_t PACK_DOWNLOAD = 64 * MiB;
/// One entry of a pack, unpacked.
constexpr std::size_t PACK_ENTRY = 64 * MiB;
/// All a pack's entries together, unpacked: some 4 MiB at most.
constexpr std::size_t PACK_UNPACKED = 256 * MiB;
/// A pack's entries, files and folders together: 238 at most. Some 17 times that, as with the download: even as tiny
/// files, that many install in some 15 s and take 16 MiB of the disk. Its files and the folders that they lie in,
/// listed or not, count against it too.
constexpr std::size_t PACK_ENTRIES = 4096;
/// What each file of a pack counts as at least against `PACK_UNPACKED`: the disk's usual block, which a file takes
/// however small it is. Fixed rather than asked of the disk, so that the same pack is taken or refused everywhere.
constexpr std::size_t DISK_BLOCK = 4 * KiB;
/// The steps of the journal of an install, `STAGED_JOURNAL`: 240 at most. One for each file of a pack and each folder
/// that it makes, no more than its entries, one for the storage folder above them and one for the marker. A commit that
/// would take more is refused, and a journal with more is damaged: each step costs the start that undoes it a few
/// system calls.
constexpr std::size_t STAGED_STEPS = PACK_ENTRIES + 2;

// Paths below the data folder.

/// What the app adds to the data folder's path for a file that it keeps below it: 115 bytes at most. The deepest is a
/// pack's file as an install keeps it aside, "/temp/<process>-<count>.staging.damaged-<n>/old/storage/", 64 bytes at
/// most, and the entry's path, 51 in the largest pack; a store is "/stores/<name>.json.<process>-<count>.part". Room
/// for a pack's entries some 18 times as deep. A data folder whose path leaves less than this below the system's limit
/// is refused at the start.
constexpr std::size_t BELOW_DATA_FOLDER = 1 * KiB;
/// The links followed in reading the data folder's path, where a handful is usual: past them, a link is taken as its
/// name. Each costs what its target does, up to the system's limit on a path, so a loop that grows the path as it goes
/// costs no more than some hundreds of KiB read.
constexpr std::size_t DATA_FOLDER_LINKS = 128;

// Text, as it is laid out. What is over its limit is cut off, and the rest shows.

/// The characters of one text: 170 at most in a label, a few thousand in a screenful of the debug console.
constexpr std::size_t LAID_OUT_CHARACTERS = 8 * KiB;
/// Its lines, ended by any kind of line break: 4 at most in a label, some 80 in a screenful of the console.
constexpr std::size_t LAID_OUT_LINES = 256;
/// Combining marks in a row, on one letter. The texts are composed and have none; a letter written with its accents
/// apart takes 3 at most. Shaping a row of marks costs the square of its length.
constexpr std::size_t MARKS_IN_A_ROW = 30;

} // namespace zorbel::platform::limits
