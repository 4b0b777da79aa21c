#pragma once
// Each service's word on a torrent transfer, read from one answer. For
// AllDebrid and Premiumize a ready transfer's files need another request,
// so their verdict is Ready without the files.

#include "debrid/alldebrid.h"
#include "debrid/premiumize.h"
#include "debrid/realdebrid.h"
#include "debrid/remote_file.h"
#include "debrid/transfer_state.h"

namespace harvel::debrid {

TransferStep realdebrid_info_step(const realdebrid::RdInfo& info);
TransferState alldebrid_magnet_step(const alldebrid::Status& magnet);
TransferState premiumize_transfer_step(const premiumize::PmTransfer& transfer);

}  // namespace harvel::debrid
