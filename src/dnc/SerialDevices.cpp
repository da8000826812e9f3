/*
 * Builds the list of serial devices to choose from: first the persistent by-id names, then the
 * plain tty nodes. Nothing is merged between the two groups, so one adapter can appear in both. A
 * folder that cannot be opened simply adds no entries.
 */
#include "dnc/SerialDevices.h"

#include "dnc/TtyDevice.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <limits.h>

namespace dnc {

namespace {

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                out.emplace_back(e->d_name);
        ::closedir(d);
    }
    return out;
}

// "ttyUSB10" after "ttyUSB9".
bool NumberOrder(const std::string& a, const std::string& b)
{
    // Splits off the trailing digits: "ttyUSB10" gives ("ttyUSB", 10). A name without digits gets
    // -1 and sorts ahead of number 0.
    const auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9')
            --i;
        return std::pair(s.substr(0, i), i < s.size() ? std::atol(s.c_str() + i) : -1L);
    };
    return split(a) < split(b);
}

} // namespace

std::vector<SerialDeviceChoice> ListSerialDevices(const std::string& devDir)
{
    std::vector<SerialDeviceChoice> out;
    const std::string byId = devDir + "/serial/by-id";
    std::vector<std::string> ids = Names(byId);
    std::sort(ids.begin(), ids.end());
    for (const std::string& n : ids) {
        const std::string path = byId + "/" + n;
        char real[PATH_MAX];
        // The by-id entries are links; the second field holds the device they lead to, or stays
        // empty when the link cannot be resolved.
        out.push_back({path, ::realpath(path.c_str(), real) ? std::string(real) : std::string()});
    }
    std::vector<std::string> ttys;
    for (const std::string& n : Names(devDir))
        if (n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0 || n.rfind("ttyS", 0) == 0)
            ttys.push_back(n);
    // USB adapters come first, then ACM devices, then ttyS ports, each group in number order.
    const auto rank = [](const std::string& n) { return n.rfind("ttyUSB", 0) == 0 ? 0 : n.rfind("ttyACM", 0) == 0 ? 1 : 2; };
    std::sort(ttys.begin(), ttys.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : NumberOrder(a, b);
    });
    for (const std::string& n : ttys)
        if (IsDevicePresent(devDir + "/" + n))
            out.push_back({devDir + "/" + n, {}});
    return out;
}

} // namespace dnc
