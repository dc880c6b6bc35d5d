// The entries of Q_cfs under the decorated names its callers bind.
#include "storage/cfs.h"

// Each entry pairs a decorated name with the address of the plain C function. The suffix after "@"
// follows the stdcall decoration, the byte count of the arguments on a 32-bit stack: two pointers
// give 8, one gives 4, and two pointers plus an int32 give 12.
QUORIN_EXPORT_TABLE({"_CFSOpenRLEBitmap@8", reinterpret_cast<void*>(&CFSOpenRLEBitmap)},
                    {"_CFSCloseRLEBitmap@4", reinterpret_cast<void*>(&CFSCloseRLEBitmap)},
                    {"_CFSSaveRLEBitmap@8", reinterpret_cast<void*>(&CFSSaveRLEBitmap)},
                    {"_CFSOpenFile@8", reinterpret_cast<void*>(&CFSOpenFile)},
                    {"_CFSCloseFile@4", reinterpret_cast<void*>(&CFSCloseFile)},
                    {"_CFSSaveFile@8", reinterpret_cast<void*>(&CFSSaveFile)},
                    {"_CFSCompressRLE8@12", reinterpret_cast<void*>(&CFSCompressRLE8)},
                    {"_CFSDecompressRLE8@12", reinterpret_cast<void*>(&CFSDecompressRLE8)})
