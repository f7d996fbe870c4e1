// The latest intent wins, not the latest finish. Every flow that changes the tunnel takes a
// turn as it starts; a flow whose turn a newer one has taken stops where it stands: it starts
// no further request or command, writes nothing and draws nothing. Sign-out takes a turn too,
// so it overtakes every tunnel flow.

let latestTurn = 0;
let signOutTurn = 0;

export class Turn {
  constructor(number) {
    this.number = number;
  }

  get current() {
    return this.number === latestTurn;
  }
}

export function takeTurn() {
  latestTurn += 1;
  return new Turn(latestTurn);
}

// For a flow that only reads the tunnel's state: it yields to any flow that starts after it,
// and overtakes none.
export function presentTurn() {
  return new Turn(latestTurn);
}

export function takeSignOutTurn() {
  signOutTurn = takeTurn().number;
}

export function signedOutSince(turn) {
  return signOutTurn > turn.number;
}
