/*
 * Writes a recorded run to a text file, reads it back and compares a playback with it. Save and
 * Load must agree on the line formats: a first line with the format's name and version, then lines
 * that each start with a keyword. Load takes the settings in any order but checks that input
 * events come in frame order, and gives up at the first bad line. FirstDifference works on a tape
 * in memory and pairs recorded and played stops by position.
 */
#include "src/bot/replay_tape.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/format.h"

namespace game {

namespace {
constexpr const char* kMagic = "railshot-replay";
// Load refuses any other number, so raise this when the line formats change in a way that older
// tapes would be misread.
constexpr int kVersion = 1;

std::string Hex(uint64_t v) {
    // Sixteen hex digits for 64 bits plus the terminating zero. The zero padding keeps the hashes
    // equally long in the file and in messages.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Handles touches only: any kind other than Down or Move comes out as 'u', so Save sorts out the
// key events first.
char KindLetter(TouchKind k) {
    return k == TouchKind::Down ? 'd' : k == TouchKind::Move ? 'm' : 'u';
}
}  // namespace

std::string ReplayTape::Save(const std::string& file) const {
    std::ofstream out(file, std::ios::trunc);
    if (!out) return "cannot write " + file;
    out << kMagic << " " << kVersion << "\nseed " << seed << "\nchapter " << chapter
        << "\nchapters " << chapters << "\nseconds " << seconds << "\nskill " << skill << "\n";
    for (const TouchEvent& t : touches) {
        if (t.kind == TouchKind::KeyDown || t.kind == TouchKind::KeyUp)
            out << "k " << t.frame << " " << (t.kind == TouchKind::KeyDown ? 'd' : 'u') << " "
                << t.key << "\n";
        else
            out << "t " << t.frame << " " << KindLetter(t.kind) << " " << t.point.x << " "
                << t.point.y << "\n";
    }
    for (const NodeHash& n : nodes)
        out << "n " << n.chapter << " " << n.node << " " << n.frame << " " << Hex(n.hash) << "\n";
    // Output is buffered, so a write error such as a full disk may show only once the data is
    // pushed out. Flushing before the check lets the caller hear of it.
    out.flush();
    return out ? std::string() : "cannot write " + file;
}

std::optional<ReplayTape> ReplayTape::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return std::nullopt;
    }
    ReplayTape tape;
    std::string line;
    int number = 0;
    // Captures the line counter by reference, so each message carries the line being read at the
    // time of the failure.
    auto bad = [&](const std::string& why) {
        error = engine::Format("{}:{}: {}", file, number, why);
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream s(line);
        std::string key;
        s >> key;
        // The first line must be the format line; even a blank line ahead of it is refused. Later
        // blank lines are skipped.
        if (number == 1) {
            int version = 0;
            if (key != kMagic || !(s >> version) || version != kVersion)
                return bad(engine::Format("not a {} {} file", kMagic, kVersion));
            continue;
        }
        bool ok = true;
        if (key.empty()) {
            continue;
        } else if (key == "seed") {
            ok = static_cast<bool>(s >> tape.seed);
        } else if (key == "chapter") {
            ok = static_cast<bool>(s >> tape.chapter) && tape.chapter >= 1;
        } else if (key == "chapters") {
            ok = static_cast<bool>(s >> tape.chapters) && tape.chapters >= 1;
        } else if (key == "seconds") {
            ok = static_cast<bool>(s >> tape.seconds) && tape.seconds >= 0.0f;
        } else if (key == "skill") {
            // The result is not checked, because an empty skill is allowed: Save then writes the
            // keyword alone, and it loads back as an empty string.
            s >> tape.skill;
        } else if (key == "t") {
            TouchEvent t;
            char kind = 0;
            ok = static_cast<bool>(s >> t.frame >> kind >> t.point.x >> t.point.y) &&
                 (kind == 'd' || kind == 'm' || kind == 'u');
            // An unknown letter falls through to Up here, but ok is already false then, and the
            // check at the end of the loop drops the whole tape.
            t.kind = kind == 'd' ? TouchKind::Down : kind == 'm' ? TouchKind::Move : TouchKind::Up;
            // Touches and keys share one list, so the order holds across both. Equal frames are
            // fine: 10, 10, 12 loads, while 12 followed by 11 is refused. A malformed line skips
            // this test and is reported as a bad value instead.
            if (ok && !tape.touches.empty() && t.frame < tape.touches.back().frame)
                return bad("touches out of order");
            tape.touches.push_back(t);
        } else if (key == "k") {
            TouchEvent t;
            char kind = 0;
            ok = static_cast<bool>(s >> t.frame >> kind >> t.key) && (kind == 'd' || kind == 'u');
            t.kind = kind == 'd' ? TouchKind::KeyDown : TouchKind::KeyUp;
            if (ok && !tape.touches.empty() && t.frame < tape.touches.back().frame)
                return bad("touches out of order");
            tape.touches.push_back(t);
        } else if (key == "n") {
            NodeHash n;
            std::string hex;
            ok = static_cast<bool>(s >> n.chapter >> n.node >> n.frame >> hex) && !hex.empty() &&
                 hex.size() <= 16;
            if (ok) {
                // stoull stops quietly at the first character that is no hex digit, so "12g4"
                // would read as 0x12 with used at 2. Comparing used with the length rejects it.
                // Text without any leading digits throws and is caught.
                size_t used = 0;
                try {
                    n.hash = std::stoull(hex, &used, 16);
                } catch (const std::exception&) {
                    ok = false;
                }
                ok = ok && used == hex.size();
            }
            tape.nodes.push_back(n);
        } else {
            return bad("unknown line \"" + key + "\"");
        }
        if (!ok) return bad("bad value in \"" + line + "\"");
    }
    // A file without a single line never enters the loop, so the missing format line has to be
    // caught here. Settings that are absent from a tape keep the defaults of the struct.
    if (number == 0) return bad("empty");
    return tape;
}

std::string ReplayTape::FirstDifference(const std::vector<NodeHash>& played) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeHash& want = nodes[i];
        // The playback ended early: with three stops recorded and two matching ones played, index
        // 2 is reported as never reached.
        if (i >= played.size())
            return engine::Format("chapter {} stop {} (frame {}) was never reached", want.chapter,
                                  want.node, want.frame);
        const NodeHash& got = played[i];
        if (!(got == want))
            return engine::Format(
                "chapter {} stop {} differs: recorded frame {} hash {}, played chapter {} "
                "stop {} frame {} hash {}",
                want.chapter, want.node, want.frame, Hex(want.hash), got.chapter, got.node,
                got.frame, Hex(got.hash));
    }
    // All recorded stops matched, so the first surplus one stands at index nodes.size().
    if (played.size() > nodes.size())
        return engine::Format("played stop {} of chapter {} that was never recorded",
                              played[nodes.size()].node, played[nodes.size()].chapter);
    return {};
}

}  // namespace game
