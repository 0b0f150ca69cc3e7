// Arbitrary bytes as library files and as number texts: the readers and the
// text helpers must take anything a damaged or hand-edited file, or a typing
// user, can give them without crashing or reading outside their input.
#include "definitions/Deviceclass.h"
#include "definitions/Filemanagerclass.h"
#include "definitions/ParameterLine.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramDirectory.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string folder()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/setwright-fuzz-XXXXXX";
        const std::string made = ::mkdtemp(pattern);
        std::filesystem::create_directories(made + "/lib/cfg/dev/lbl");
        platform::setProgramDirectory(made);
        return made;
    }();
    return path;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string root = folder();

    // One input serves as definition, label and lists file at once: each
    // reader keeps only the lines meant for it.
    writeFile(root + "/lib/cfg/dev/X-A_030700.cfg", text);
    writeFile(root + "/lib/cfg/dev/lbl/X-A_030700_lbls.cfg", text);
    writeFile(root + "/lib/cfg/lists.ini", text);
    std::string error;
    FileManager files("X-A", "", "030700", error);
    const FieldMap lists = FileManager::readLists();
    for (const auto& [key, fields] : files.getParameters()) (void)parameterFromLine(key, fields, lists);
    (void)FileManager::readFileId("X-A_030700.cfg");
    // A version that is not named in a file makes the reader scan the folder's VERSION lists.
    FileManager scanned("X-A", "X-A-EL", "030701", error);

    const std::string head = text.substr(0, 64);
    (void)stringhelper::split(head, ",;");
    (void)stringhelper::textToLong(head);
    (void)stringhelper::parseDecimal(head);
    (void)stringhelper::parseShortDecimal(head);
    (void)stringhelper::trimRight(head);
    (void)stringhelper::replaceAll(head, ':', "");
    if (size >= 9) {
        float x = 0;
        std::int64_t n = 0;
        std::memcpy(&x, data, sizeof x);
        std::memcpy(&n, data + 1, sizeof n);
        const int decimals = static_cast<int>(static_cast<std::int8_t>(data[0])) % 20;
        (void)stringhelper::formatFloat(x, decimals);
        (void)stringhelper::formatScaled(n, decimals < 0 ? -decimals : decimals, data[0] & 1);
    }
    Device device;
    device.setVersionText(head);
    device.setOptions(head);
    (void)device.getVersionText();
    (void)device.getSerialText();
    (void)device.getDefinitionKey();
    return 0;
}
