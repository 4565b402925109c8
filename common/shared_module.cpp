/*
 * Finds a symbol in a shared module loaded on first request, keeping each loaded handle in a
 * process-wide map under a mutex so a module file is opened once and stays open. The folder of the
 * running executable, read from /proc/self/exe, is tried first, then the fallback folder.
 */
#include "common/shared_module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace station {

namespace fs = std::filesystem;

void* moduleSymbol(std::string_view file, const char* symbol, const fs::path& fallbackDir,
                   std::string& why) {
    static std::mutex lock;
    static std::map<std::string, void*, std::less<>> loaded;
    const std::lock_guard guard(lock);
    auto it = loaded.find(file);
    if (it == loaded.end()) {
        std::error_code ec;
        const auto self = fs::read_symlink("/proc/self/exe", ec);
        void* handle = nullptr;
        std::string errors;
        // If /proc/self/exe cannot be read, the first candidate is empty and skipped; errors keeps
        // the last dlerror, and stays empty when no candidate file exists.
        for (const auto& dir : {ec ? fs::path{} : self.parent_path(), fallbackDir}) {
            if (dir.empty() || !fs::exists(dir / file, ec)) continue;
            handle = ::dlopen((dir / file).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle) break;
            if (const char* e = ::dlerror()) errors = e;
        }
        if (!handle) {
            why =
                std::string(file) + " cannot be loaded: " +
                (errors.empty() ? "it is neither beside the program nor in " + fallbackDir.string()
                                : errors);
            return nullptr;
        }
        // Only successful loads are kept, so a failed module is looked for again on the next call.
        it = loaded.emplace(std::string(file), handle).first;
    }
    void* address = ::dlsym(it->second, symbol);
    // The handle stays loaded even when the symbol is absent.
    if (!address) why = std::string(file) + " has no " + symbol;
    return address;
}

}  // namespace station
