// The entries of QArchive under the names its callers bind.
#include "storage/archive.h"
#include "storage/pc2.h"

// Each pair binds a name that callers look up to the address of a function declared in the two
// headers above. The names match the functions, except that QAHash32 is listed under "_Hash32@4",
// so a caller binding that name reaches the same hash the archive index stores; renaming an entry
// breaks callers bound to the old name.
QUORIN_EXPORT_TABLE({"QAOpenRead", reinterpret_cast<void*>(&QAOpenRead)},
                    {"QACloseRead", reinterpret_cast<void*>(&QACloseRead)},
                    {"QALocate", reinterpret_cast<void*>(&QALocate)},
                    {"QAGetReadKeyCount", reinterpret_cast<void*>(&QAGetReadKeyCount)},
                    {"QAGetReadKeyName", reinterpret_cast<void*>(&QAGetReadKeyName)},
                    {"QAOpenWrite", reinterpret_cast<void*>(&QAOpenWrite)},
                    {"QAArchive", reinterpret_cast<void*>(&QAArchive)},
                    {"QACloseWrite", reinterpret_cast<void*>(&QACloseWrite)},
                    {"_Hash32@4", reinterpret_cast<void*>(&QAHash32)},
                    {"QAReservePC2", reinterpret_cast<void*>(&QAReservePC2)},
                    {"QACompressPC2", reinterpret_cast<void*>(&QACompressPC2)},
                    {"QADecompressPC2", reinterpret_cast<void*>(&QADecompressPC2)},
                    {"QALoadBMP", reinterpret_cast<void*>(&QALoadBMP)})
