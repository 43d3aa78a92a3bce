#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts of src/: new texts are added
# unfinished, texts no longer in the code are dropped. Translate what is unfinished
# (Qt Linguist, or by hand) before committing; the build turns the .ts into .qm.
# English needs only its plural forms, the source texts being English.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
options=(-locations none -no-obsolete -no-ui-lines -silent)
"$lupdate" "${options[@]}" src -ts translations/tallymere_de.ts translations/tallymere_es.ts \
  translations/tallymere_fr.ts
"$lupdate" "${options[@]}" -pluralonly src -ts translations/tallymere_en.ts
# lupdate leaves what it has not been told to check; name what still needs a translator.
grep -c 'type="unfinished"' translations/tallymere_*.ts | sed 's/$/ unfinished/' || true
