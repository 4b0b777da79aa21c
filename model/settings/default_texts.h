#pragma once
// The long default texts and lists of the settings: the file types whose
// downloads the browser hands over at once, the sites it never hands over,
// and the browsers whose downloads are taken.

#include <array>
#include <string_view>

namespace harvel::model {

// Upper-case extensions in byte order, one blank between them; "R0*"
// stands for every extension that begins with "R0".
inline constexpr std::string_view default_auto_types =
    "00* 3DM 3DS 3GP 3MF 7Z AAB AAC ABC ACE AFDESIGN AFPHOTO AI AIF AIFF APE APK APKM APKS "
    "APPIMAGE APPX APPXBUNDLE ARJ ARROW ARW ASF AU AVI AVRO AZW AZW3 BAK BAM BIN BLEND BZ "
    "BZ2 C4D CAB CAF CBR CBZ CCD CHD CKPT CPIO CR2 CR3 CRAM CSO DAE DAT DCM DDS DEB DFF DIVX "
    "DJVU DMG DNG DOC DOCX DSF DWG DXF EPS EPUB EXE EXR F3D F4V FASTA FASTQ FB2 FBX FEATHER "
    "FIG FITS FLAC FLATPAK FQ GCODE GCZ GEM GGML GGUF GLB GLTF GPKG GRIB GRIB2 GZ GZIP H5 "
    "HDF5 HDR IGES IGS IMG INDD IPA ISO ISZ JAR JOBLIB JSONL KERAS KRA LAS LAZ LLAMAFILE LWO "
    "LZ LZ4 LZH LZMA M2T M2TS M2V M4A M4B M4V MA MAT MAX MB MBTILES MDF MDS MID MIDI MKA MKV "
    "MLMODEL MOBI MOV MP3 MP4 MPA MPE MPEG MPG MSI MSIX MSIXBUNDLE MSP MSU MTS MXF NC NDJSON "
    "NEF NEMO NII NPY NPZ NRG NSP NSZ NUPKG OBJ ODP ODS ODT OGG OGM OGV ONNX OPUS ORC ORF "
    "OTF OVA OVF PAK PARQUET PB PBF PDF PICKLE PK3 PK4 PKG PKL PLJ PLY POTX PPS PPSX PPT "
    "PPTX PSB PSD PT PTH QCOW QCOW2 QT R0* R1* R2* R3* R4* R5* R6* R7* R8* R9* RA RAF RAR "
    "RDS RM RMVB RPM RTF RUN RVZ RW2 SAFETENSORS SEA SF2 SFZ SHP SIT SITX SKETCH SKP SLDASM "
    "SLDPRT SNAP SQLITE SQLITE3 STEP STL STP TAR TBZ TBZ2 TFLITE TGA TGZ TIF TIFF TLZ "
    "TORRENT TTA TTC TTF TXZ TZST UNITYPACKAGE USD USDA USDC USDZ VDB VDI VHD VHDX VMDK VOB "
    "VPK VSIX WAV WBFS WEBM WHL WIM WMA WMV WRL WTV WUA WV X3D XAPK XCF XCI XLS XLSB XLSM "
    "XLSX XZ Z Z0* ZIP ZIPX ZPR ZST ZTL";

// Sites whose downloads stay with the browser, in the capture rules'
// pattern form ("*." covers the name and every host under it): Windows'
// update hosts and a site seal's host, as the stored defaults have always
// named them. No browser on Linux fetches from these; a Linux
// distribution's hosts stay out on purpose, since users want its ISO and
// package links captured.
inline constexpr std::string_view default_excluded_sites =
    "*.update.microsoft.com download.windowsupdate.com *.download.windowsupdate.com seal.digicert.com go.microsoft.com *.wns.windows.com";

inline constexpr std::array<std::string_view, 12> default_browser_names{
    "Apple Safari",  "Brave Browser",  "Floorp",        "Google Chrome",         "Internet Explorer",
    "LibreWolf",     "Microsoft Edge", "Microsoft Edge Legacy", "Mozilla Firefox", "Opera",
    "Waterfox",      "Zen Browser"};

}  // namespace harvel::model
