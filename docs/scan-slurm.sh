#!/bin/bash
# One daisyworld-scan run spread over a cluster: each task of the job array
# runs one shard on the cores Slurm gives it and writes part-K.csv.
#   sbatch docs/scan-slurm.sh
# When every task is done, join the shards in order into scan.csv:
#   awk 'NR == 1 || FNR > 1' part-{1..100}.csv > scan.csv
#SBATCH --job-name=daisyworld-scan
#SBATCH --array=1-100
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
#SBATCH --output=scan-%A-%a.log
set -euo pipefail

daisyworld-scan --species 1..10 --white 0.5..1:0.001 --black 0..0.5:0.001 \
    --heat-then-cool both --death-rate 0.1..0.5:0.05 \
    --jobs "$SLURM_CPUS_PER_TASK" --quiet \
    --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
    --summary "part-$SLURM_ARRAY_TASK_ID.csv"
