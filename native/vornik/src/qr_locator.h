// Finds QR codes in a grey image with zxing-cpp.
#pragma once
