#pragma once
// The file types whose downloads start without asking: today's default
// list, the lists earlier versions shipped, and the tests on a file name.
// The list loader, the browser host and the clipboard watch all read them
// here, so a stored list that is one of the former defaults (read as a set
// of words, letter case aside) is the user's untouched default everywhere.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::ipc {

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

// The list the clipboard watch keeps to: the types earlier versions took
// from any copied address, every one of them also in the default list.
inline constexpr std::string_view classic_auto_types =
    "3GP 7Z AAC ACE AIF APK APPIMAGE APPX APPXBUNDLE ARJ ASF AVI BIN BZ2 CAB DEB DMG EXE FLAC GZ "
    "GZIP IMG ISO JAR LZH M4A M4V MKV MOV MP3 MP4 MPA MPE MPEG MPG MSI MSIX MSU OGG OGV OPUS PDF "
    "PKG PLJ PPS PPT QT R0* R1* RA RAR RM RMVB RPM SEA SIT SITX TAR TGZ TIF TIFF TORRENT TXZ WAV "
    "WEBM WMA WMV XZ Z ZIP ZST";

// The defaults earlier versions shipped, oldest first.
inline constexpr std::array<std::string_view, 3> older_auto_types{
    "3GP 7Z AAC ACE AIF APK ARJ ASF AVI BIN BZ2 EXE GZ GZIP IMG ISO LZH M4A M4V MKV MOV MP3 MP4 MPA "
    "MPE MPEG MPG MSI MSU OGG OGV PDF PLJ PPS PPT QT R0* R1* RA RAR RM RMVB SEA SIT SITX TAR TIF "
    "TIFF WAV WMA WMV Z ZIP",
    "3GP 7Z AAC ACE AIF APK ARJ ASF AVI BIN BZ2 EXE GZ GZIP IMG ISO LZH M4A M4V MKV MOV MP3 MP4 MPA "
    "MPE MPEG MPG MSI MSU OGG OGV PDF PLJ PPS PPT QT R0* R1* RA RAR RM RMVB SEA SIT SITX TAR TIF "
    "TIFF TORRENT WAV WMA WMV Z ZIP",
    classic_auto_types,
};

// `current_default` when `stored` equals a former default list, else none.
std::optional<std::string> upgrade_default_types(std::string_view stored, std::string_view current_default);

// `default_auto_types` when `stored` equals a former default list, else
// none: the stored list stays.
std::optional<std::string> upgraded_auto_types(std::string_view stored);

// Whether the file name's extension (after its last ".", ASCII case aside)
// is in the list; a word ending in "*" takes every extension it begins.
// Only a final "*" is a wildcard in a type word.
bool type_in_list(std::string_view list, std::string_view file_name);

// The clipboard watch's test: a type the default list knows counts only
// when the classic list has it too, and always only when the user's list
// has it (a lone "*" there aside).
bool clipboard_takes_type(std::string_view user_list, std::string_view file_name);

}  // namespace harvel::ipc
